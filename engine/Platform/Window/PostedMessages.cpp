#include "Platform/Window/PostedMessages.h"

#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "FileIO/FileChange.h"
#include "Platform/Window/Window.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace Orlavane {

namespace {

struct PostedChange {
    std::string text;
    u8 action;
};

struct PostedFailure {
    const char* source;
    unsigned line;
    std::string text;
};

// Two event types of our own, registered once for the process.
Uint32 ChangeType()
{
    static std::once_flag once;
    static Uint32 first = 0;
    std::call_once(once, [] { first = SDL_RegisterEvents(2); });
    return first;
}

Uint32 FailureType()
{
    return ChangeType() + 1;
}

bool Push(Uint32 type, u32 windowId, void* record)
{
    if (ChangeType() == static_cast<Uint32>(-1))
        return false;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.user.windowID = windowId;
    event.user.data1 = record;
    return SDL_PushEvent(&event) == 1;
}

void DeliverChange(const SDL_Event& event)
{
    PostedChange* posted = static_cast<PostedChange*>(event.user.data1);
    u32 id = event.user.windowID;
    Window* target = Window::FromNativeId(id);
    // Every window owns and frees the record it is handed.
    auto deliver = [posted](Window& window) {
        FileChange* change = new FileChange{Path(StringRange(posted->text)), posted->action};
        window.HandleMessage(WindowMessage::User, reinterpret_cast<WParam>(change), 0);
    };
    if (target) {
        deliver(*target);
    } else if (id == 0) {
        Array<Window*> windows = Window::LiveWindows();
        for (Window* window : windows) {
            if (Window::IsLive(window))
                deliver(*window);
        }
    }
    delete posted;
}

void Free(const SDL_Event& event)
{
    if (event.type == ChangeType())
        delete static_cast<PostedChange*>(event.user.data1);
    else
        delete static_cast<PostedFailure*>(event.user.data1);
}

}

bool PostFileChange(u32 windowId, std::string text, u8 action)
{
    PostedChange* record = new PostedChange{std::move(text), action};
    if (Push(ChangeType(), windowId, record))
        return true;
    delete record;
    return false;
}

bool PostFailure(const char* source, unsigned line, std::string text)
{
    PostedFailure* record = new PostedFailure{source, line, std::move(text)};
    if (Push(FailureType(), 0, record))
        return true;
    delete record;
    return false;
}

bool DeliverPostedMessage(const SDL_Event& event)
{
    LF_ASSERT_MAIN_THREAD();
    if (event.type == ChangeType()) {
        DeliverChange(event);
        return true;
    }
    if (event.type == FailureType()) {
        PostedFailure* failure = static_cast<PostedFailure*>(event.user.data1);
        ReportError(failure->source, failure->line, "%s", failure->text.c_str());
        delete failure;
        return true;
    }
    return false;
}

void DiscardPostedMessages()
{
    LF_ASSERT_MAIN_THREAD();
    SDL_Event events[64];
    int count;
    while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, ChangeType(), FailureType())) > 0) {
        for (int i = 0; i < count; ++i)
            Free(events[i]);
    }
}

}
