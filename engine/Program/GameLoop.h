#pragma once
// The program's main module: the start-up in its fixed order, the frame loop and the window
// callbacks it installs. GameMain keeps one for the life of the process. Systems are initialised
// only once every system exists and the window is open; the main menu exists before the first
// frame.
#include "Containers/Array.h"
#include "Math/IVector2.h"
#include "Meta/PrimitiveTypes.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowMessage.h"

namespace Orlavane {

class Engine;
class FileWatcher;
class Window;
struct WindowEventInfo;

class GameLoop {
public:
    GameLoop() = default;
    // Every object (unless that was done), the watcher, the engine, the graphics device, then the
    // window. The game never gets here: it ends inside QuitProgram.
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // The engine, the desktop captured, the window (1280 by 720, windowed, cursor locked), the
    // running flag, the engine's initialisation, the window given to the renderer, the watcher on
    // "./Resources/Default" with hot reload, the systems' initialisation, the desktop image given
    // to the renderer, the window shown, "AudioEvent" "BeginMusic" and the main menu.
    void Start();
    // One frame: every space clock steps to one counter reading, every system updates, objects
    // queued for destruction go, and the window's events of the frame are handled; an interrupt
    // (Ctrl+C) then quits.
    void RunFrame();
    // The same frame with the clocks stepped to the given counter reading instead of the clock's:
    // a test steps the game by fixed times however loaded the machine is.
    void RunFrameAt(u64 counter);
    // Frames while the running flag holds; no limit, no sleep, no fixed step.
    void Run();

    Engine* GetEngine() const { return m_engine; }
    Window* GetWindow() const { return m_window; }
    FileWatcher* GetWatcher() const { return m_watcher; }

private:
    Engine* m_engine = nullptr;
    Window* m_window = nullptr;
    FileWatcher* m_watcher = nullptr;
    // The screen as it was before the window opened, and its size.
    Array<u8> m_desktopImage;
    IVector2 m_desktopSize;
    u64 m_frequency = 0;
    u64 m_counter = 0;
};

// The main module's window-event callback (userData is the window): closing the window quits
// unless the close is suppressed; a maximised, restored or resized window gives the renderer its
// size once the device is up; every event then goes to the input system.
void OnWindowEvent(void* userData, WindowEvent event, const WindowEventInfo& info);
// The main module's raw-message callback: every raw message goes to the input system.
void OnWindowMessage(void* userData, u32 message, WParam wParam, LParam lParam);

}
