#pragma once
// Helpers of the window tests: a recorder of everything a window hands its callbacks, and
// platform events fed to the window through the real event queue.
#include "FileIO/FileChange.h"
#include "Platform/Window/PumpMessages.h"
#include "Platform/Window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace WindowTestSupport {

struct RecordedMessage {
    Orlavane::u32 message;
    Orlavane::WParam wParam;
    Orlavane::LParam lParam;
};

struct RecordedEvent {
    Orlavane::WindowEvent event;
    Orlavane::WindowEventInfo info;
    // The changed file's path text and action, for fileChange events.
    std::string path;
    int action = -1;
};

// Records the window's raw messages and events, and both in one log in the order seen.
class Recorder {
public:
    explicit Recorder(Orlavane::Window& window)
    {
        window.AddMessageCallback({this, &Recorder::OnMessage});
        window.AddEventCallback({this, &Recorder::OnEvent});
    }

    void Clear()
    {
        messages.clear();
        events.clear();
        log.clear();
    }
    std::vector<Orlavane::WindowEvent> EventKinds() const
    {
        std::vector<Orlavane::WindowEvent> kinds;
        for (const RecordedEvent& recorded : events)
            kinds.push_back(recorded.event);
        return kinds;
    }
    std::vector<Orlavane::u32> MessageIds() const
    {
        std::vector<Orlavane::u32> ids;
        for (const RecordedMessage& recorded : messages)
            ids.push_back(recorded.message);
        return ids;
    }

    std::vector<RecordedMessage> messages;
    std::vector<RecordedEvent> events;
    std::vector<std::string> log;

private:
    static void OnMessage(void* self, Orlavane::u32 message, Orlavane::WParam wParam, Orlavane::LParam lParam)
    {
        Recorder& recorder = *static_cast<Recorder*>(self);
        recorder.messages.push_back({message, wParam, lParam});
        recorder.log.push_back("message " + std::to_string(message));
    }
    static void OnEvent(void* self, Orlavane::WindowEvent event, const Orlavane::WindowEventInfo& info)
    {
        Recorder& recorder = *static_cast<Recorder*>(self);
        RecordedEvent recorded;
        recorded.event = event;
        recorded.info = info;
        if (event == Orlavane::WindowEvent::fileChange && info.fileChange) {
            recorded.path = std::string(info.fileChange->path.Text().View());
            recorded.action = info.fileChange->action;
        }
        recorder.events.push_back(recorded);
        recorder.log.push_back("event " + std::to_string(static_cast<int>(event)));
    }
};

inline void Push(SDL_Event event)
{
    SDL_PushEvent(&event);
}

inline SDL_Event KeyEvent(Orlavane::u32 windowId, SDL_Scancode scancode, bool down, bool repeat = false, Uint16 mod = 0)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

inline SDL_Event TextEvent(Orlavane::u32 windowId, const char* text)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    return event;
}

inline SDL_Event MotionEvent(Orlavane::u32 windowId, int x, int y, int xrel, int yrel)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    return event;
}

inline SDL_Event ButtonEvent(Orlavane::u32 windowId, Uint8 button, bool down, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event WheelEvent(Orlavane::u32 windowId, int y, int mouseX, int mouseY)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    event.wheel.y = y;
    event.wheel.preciseY = static_cast<float>(y);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = mouseX;
    event.wheel.mouseY = mouseY;
    return event;
}

inline SDL_Event WindowEventOf(Orlavane::u32 windowId, Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

// Pumps the window's messages until done() holds, waiting for the queue rather than spinning;
// false when it did not hold within the bound. What is awaited (the display server, a file watch)
// takes milliseconds on a free machine and can take seconds on a loaded one: the bound only ends a
// wait that would never end.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds bound = std::chrono::milliseconds(30000))
{
    auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        Orlavane::PumpMessages();
        if (done())
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
}

}
