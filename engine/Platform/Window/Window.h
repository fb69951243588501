#pragma once
// The game's one window. It turns the platform's events into raw messages (WindowMessage.h),
// hands every raw message to the raw-message callbacks and turns the ones that matter into
// window events for the event callbacks, keeps the mouse, wheel and key state of the current
// event, and switches between the three window formats. Main thread only.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "Math/IVector2.h"
#include "Meta/Object.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"
#include "Platform/Window/WindowMessage.h"

#include <bitset>

struct SDL_Window;

namespace Orlavane {

using WindowEventFunction = void (*)(void* userData, WindowEvent event, const WindowEventInfo& info);
using WindowMessageFunction = void (*)(void* userData, u32 message, WParam wParam, LParam lParam);

struct WindowEventCallback {
    void* userData;
    WindowEventFunction function;
};

struct WindowMessageCallback {
    void* userData;
    WindowMessageFunction function;
};

class Window : public Object {
public:
    LF_OBJECT(Window)

    static constexpr const char* DefaultTitle = "Lanternfold";

    // Whether a window can be made here: the platform starts on a display that answers. Asks
    // silently, so a program without one can say so in its own words before anything else.
    static bool DisplayAvailable();

    // A window titled "Lanternfold" at (-1, -1) of size (1, 1).
    Window();
    // Creates the platform window, hidden, with its messager, and registers for raw mouse input.
    Window(IVector2 size, IVector2 position, StringRange title);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Gives the client area this size; the mouse position is measured again against it.
    void SetSize(IVector2 size);
    void SetPosition(IVector2 position);
    void SetTitle(const String& title);
    void SetFormat(WindowFormat format);
    // Shows the window the first time it is called.
    void Show();

    // Callbacks are called in the order added. An event callback added while an event is being
    // delivered sees the events after it; one removed meanwhile is not called again.
    WindowEventCallback* AddEventCallback(WindowEventCallback callback);
    void RemoveEventCallback(WindowEventCallback* callback);
    void AddMessageCallback(WindowMessageCallback callback);

    // Calls every event callback with event and the current info.
    void DispatchEvent(WindowEvent event);
    // The window procedure: raw-message callbacks first, then the event the message makes.
    LResult HandleMessage(u32 message, WParam wParam, LParam lParam);

    // While set and the window has focus, the cursor is held in the window and the mouse is read
    // as unaccelerated relative motion.
    void SetLockCursor(bool lock);
    bool IsCursorLocked() const { return m_lockCursor; }
    // While clear, gaining focus hides the cursor.
    void SetKeepCursorVisible(bool keep) { m_keepCursorVisible = keep; }
    bool KeepsCursorVisible() const { return m_keepCursorVisible; }
    bool HasFocus() const { return m_hasFocus; }
    bool IsShown() const { return m_shown; }

    IVector2 GetSize() const { return m_size; }
    IVector2 GetPosition() const { return m_position; }
    const String& GetTitle() const { return m_title; }
    WindowFormat GetFormat() const { return m_format; }
    const WindowEventInfo& GetInfo() const { return m_info; }

    // The platform window (null when it could not be created) and its event identifier.
    SDL_Window* NativeHandle() const { return m_handle; }
    u32 NativeId() const { return m_nativeId; }

    // While set, a close request delivers closed but neither quits nor closes; the window clears
    // the flag after delivering the event it swallowed.
    static void SetCloseSuppressed(bool suppressed);
    static bool IsCloseSuppressed();

    // The live window whose platform identifier is id; null for none.
    static Window* FromNativeId(u32 id);
    // Every live window, oldest first.
    static const Array<Window*>& LiveWindows();
    static bool IsLive(const Window* window);

private:
    void ReadRawInput(LParam lParam);
    void UpdateRelativeMouse();
    void ApplyScreenBounds();
    void RemoveDeadCallbacks();

    bool m_lockCursor = false;
    bool m_hasFocus = false;
    bool m_keepCursorVisible = false;
    IVector2 m_position;
    IVector2 m_windowedSize;
    IVector2 m_size;
    bool m_shown = false;
    String m_title;
    u16 m_largestWheelStep = 0;
    // Keys whose press went out as an event: a key let go while Alt is held comes up as a system
    // key, and its release must still go out or the key would stay down for good.
    std::bitset<256> m_keysPressed;
    SDL_Window* m_handle = nullptr;
    WindowFormat m_format = WindowFormat::windowed;
    WindowEventInfo m_info;
    Array<WindowEventCallback*> m_eventCallbacks;
    Array<WindowMessageCallback> m_messageCallbacks;

    u32 m_nativeId = 0;
    bool m_relativeMouse = false;
    // Nested deliveries in progress, and whether a callback was removed during one.
    int m_dispatchDepth = 0;
    bool m_callbackRemoved = false;
};

LF_META_DECLARE(Window)

}
