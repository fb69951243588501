#include "Platform/Window/Window.h"

#include "Containers/ReportError.h"
#include "FileIO/FileChange.h"
#include "Meta/Messaging/Messager.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/DisplayLoss.h"
#include "Platform/Window/PostedMessages.h"
#include "Shared/OutputManager.h"

#include <SDL2/SDL.h>

#include <cerrno>

namespace Orlavane {

namespace {

constexpr const char* WindowDataKey = "Orlavane.Window";

bool s_closeSuppressed = false;

// A display that is there may now and then refuse a connection or a window (a virtual one on a busy
// machine): the platform's start and the window are tried this many times, a moment apart, before
// they count as failed.
constexpr int DisplayTries = 3;
constexpr Uint32 DisplayRetryMs = 100;

bool DisplayNamed()
{
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

Array<Window*>& LiveList()
{
    static Array<Window*> windows;
    return windows;
}

// The platform's own text goes with the report as its older message.
void ReportCreationFailure()
{
    int code = errno;
    OutputManager* manager = OutputManager::Instance();
    if (manager)
        manager->PushMessage("%s", SDL_GetError());
    LF_ERROR("Window creation failed, GetLastError = %u!", static_cast<unsigned>(code));
    if (manager)
        manager->PopMessage();
}

// The platform stays up for the process once a window started it: starting it again costs
// hundreds of milliseconds. Without a display the event queue still works, so the directory
// watcher's changes arrive all the same.
bool StartPlatform()
{
    static const bool videoStarted = [] {
        // Closing the window is the engine's decision, taken on its closed event.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // With no Wayland display named, only X is tried: the Wayland library prints lines of its
        // own when it finds none. A driver named in the environment still wins.
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        if (!wayland || !*wayland)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        for (int tried = 1; !started && tried < DisplayTries && DisplayNamed(); ++tried) {
            if (OutputManager* manager = OutputManager::Instance())
                manager->Print("The display could not be opened (%s); trying again.", SDL_GetError());
            SDL_Delay(DisplayRetryMs);
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        }
        if (!started)
            return false;
        // Without a display the platform falls back to windows nobody can see; those count
        // only when asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
        if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("No display to open a window on");
            return false;
        }
        if (driver && SDL_strcmp(driver, "x11") == 0)
            WatchDisplayConnection();
        return true;
    }();
    return videoStarted;
}

// The renderer draws into framebuffers of its own and shows them in the window, so the window's
// own framebuffer needs neither depth, samples nor sRGB. Where the platform offers no OpenGL the
// window is made all the same; the renderer then reports that it cannot start.
SDL_Window* CreatePlatformWindow(const char* title, IVector2 position, IVector2 size)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow(title, position.x, position.y, size.x, size.y, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window)
        window = SDL_CreateWindow(title, position.x, position.y, size.x, size.y, SDL_WINDOW_HIDDEN);
    return window;
}

// Raw mouse motion is read in relative mode; a platform that refuses it cannot give it.
bool RelativeMouseAvailable()
{
    bool wasOn = SDL_GetRelativeMouseMode();
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
        return false;
    if (!wasOn)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    return true;
}

}

bool Window::DisplayAvailable()
{
    return StartPlatform();
}

Window::Window() : Window(IVector2(1, 1), IVector2(-1, -1), DefaultTitle)
{
}

Window::Window(IVector2 size, IVector2 position, StringRange title)
    : m_position(position), m_size(size), m_title(String::FromRange(title))
{
    m_info.key.id = InputKey::NoKey;

    if (StartPlatform()) {
        m_handle = CreatePlatformWindow(m_title.CStr(), position, size);
        for (int tried = 1; !m_handle && tried < DisplayTries; ++tried) {
            // Said in the log, so that a run that needed the retry shows it and why.
            if (OutputManager* manager = OutputManager::Instance())
                manager->Print("A window could not be made (%s); trying again.", SDL_GetError());
            SDL_Delay(DisplayRetryMs);
            m_handle = CreatePlatformWindow(m_title.CStr(), position, size);
        }
    }
    if (m_handle) {
        m_nativeId = SDL_GetWindowID(m_handle);
        SDL_SetWindowData(m_handle, WindowDataKey, this);
        SDL_ShowCursor(IsCursorShown() ? SDL_ENABLE : SDL_DISABLE);
    } else {
        ReportCreationFailure();
    }
    LiveList().PushBack(this);

    new Messager(this);
    if (m_handle && !RelativeMouseAvailable())
        LF_ERROR("Couldn't register for raw input!");
}

Window::~Window()
{
    Array<Window*>& windows = LiveList();
    for (std::size_t i = 0; i < windows.Size(); ++i) {
        if (windows[i] == this) {
            windows.EraseAt(i);
            break;
        }
    }
    for (WindowEventCallback* callback : m_eventCallbacks)
        delete callback;
    delete m_messager;

    if (m_relativeMouse)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    // With no window left there is nothing to hide the cursor over, whoever hid it: the next
    // window opens with it shown.
    if (windows.Empty())
        ShowCursor(true);
    if (m_handle)
        SDL_DestroyWindow(m_handle);
    if (windows.Empty())
        DiscardPostedMessages();
}

void Window::SetSize(IVector2 size)
{
    if (m_handle)
        SDL_SetWindowSize(m_handle, size.x, size.y);
    m_size = size;

    int x = 0;
    int y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GetGlobalMouseState(&x, &y);
    m_info.mouseX = size.x > 0 ? static_cast<float>(x) / static_cast<float>(size.x) : 0.0f;
    m_info.mouseY = size.y > 0 ? static_cast<float>(y) / static_cast<float>(size.y) : 0.0f;
    m_info.mouseDX = 0.0f;
    m_info.mouseDY = 0.0f;
    m_info.wheel = 0.0f;
}

void Window::SetPosition(IVector2 position)
{
    if (position == m_position)
        return;
    m_position = position;
    if (m_handle)
        SDL_SetWindowPosition(m_handle, position.x, position.y);
}

void Window::SetTitle(const String& title)
{
    m_title = title;
    if (m_handle)
        SDL_SetWindowTitle(m_handle, m_title.CStr());
}

void Window::SetFormat(WindowFormat format)
{
    if (format == m_format)
        return;
    WindowFormat old = m_format;
    m_format = format;

    switch (format) {
    case WindowFormat::fullscreen:
        if (old == WindowFormat::windowed)
            m_windowedSize = m_size;
        if (m_handle)
            SDL_SetWindowBordered(m_handle, SDL_FALSE);
        SetSize(m_size);
        break;
    case WindowFormat::windowed:
        if (m_handle) {
            SDL_SetWindowBordered(m_handle, SDL_TRUE);
            SDL_ShowWindow(m_handle);
            SDL_RestoreWindow(m_handle);
        }
        SetSize(m_windowedSize);
        break;
    case WindowFormat::windowedFullscreen:
        if (old == WindowFormat::windowed)
            m_windowedSize = m_size;
        if (m_handle)
            SDL_SetWindowBordered(m_handle, SDL_FALSE);
        // The stored size follows from the size message this brings.
        ApplyScreenBounds();
        break;
    }
}

// Placed and sized explicitly: without a window manager nothing else would make the window
// cover the screen, and a window manager's maximize would leave its panels uncovered.
void Window::ApplyScreenBounds()
{
    if (!m_handle)
        return;
    SDL_Rect bounds;
    int display = SDL_GetWindowDisplayIndex(m_handle);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        return;
    SDL_SetWindowPosition(m_handle, bounds.x, bounds.y);
    SDL_SetWindowSize(m_handle, bounds.w, bounds.h);
}

void Window::Show()
{
    if (m_shown)
        return;
    m_shown = true;
    if (!m_handle)
        return;
    SDL_ShowWindow(m_handle);
    if (m_format == WindowFormat::windowedFullscreen) {
        ApplyScreenBounds();
        SDL_RaiseWindow(m_handle);
    }
}

WindowEventCallback* Window::AddEventCallback(WindowEventCallback callback)
{
    WindowEventCallback* record = new WindowEventCallback(callback);
    m_eventCallbacks.PushBack(record);
    return record;
}

void Window::RemoveEventCallback(WindowEventCallback* callback)
{
    for (std::size_t i = 0; i < m_eventCallbacks.Size(); ++i) {
        if (m_eventCallbacks[i] != callback)
            continue;
        if (m_dispatchDepth > 0) {
            // The walk in progress holds indices into the list: drop the record after it.
            callback->function = nullptr;
            m_callbackRemoved = true;
        } else {
            m_eventCallbacks.EraseAt(i);
            delete callback;
        }
        return;
    }
}

void Window::RemoveDeadCallbacks()
{
    for (std::size_t i = m_eventCallbacks.Size(); i-- > 0;) {
        if (!m_eventCallbacks[i]->function) {
            delete m_eventCallbacks[i];
            m_eventCallbacks.EraseAt(i);
        }
    }
    m_callbackRemoved = false;
}

void Window::AddMessageCallback(WindowMessageCallback callback)
{
    m_messageCallbacks.PushBack(callback);
}

void Window::DispatchEvent(WindowEvent event)
{
    ++m_dispatchDepth;
    std::size_t count = m_eventCallbacks.Size();
    for (std::size_t i = 0; i < count; ++i) {
        WindowEventCallback* callback = m_eventCallbacks[i];
        if (callback->function)
            callback->function(callback->userData, event, m_info);
    }
    if (--m_dispatchDepth == 0 && m_callbackRemoved)
        RemoveDeadCallbacks();
}

void Window::SetLockCursor(bool lock)
{
    m_lockCursor = lock;
    UpdateRelativeMouse();
}

// Relative mode holds the cursor in place and gives unaccelerated motion: it is how the cursor
// stays at the centre of a locked window.
void Window::UpdateRelativeMouse()
{
    bool wanted = m_lockCursor && m_hasFocus && m_handle;
    if (wanted == m_relativeMouse)
        return;
    if (SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE) != 0)
        return;
    m_relativeMouse = wanted;
    if (!wanted) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_handle, &width, &height);
        SDL_WarpMouseInWindow(m_handle, width / 2, height / 2);
    }
}

void Window::ReadRawInput(LParam lParam)
{
    const RawMouseInput* record = reinterpret_cast<const RawMouseInput*>(lParam);
    if (!record || record->type != RawMouseInput::TypeMouse || (record->flags & RawMouseInput::MoveAbsolute))
        return;
    // A minimized window has no client area to measure the motion against.
    if (m_size.x <= 0 || m_size.y <= 0)
        return;
    float dx = static_cast<float>(record->lastX) / static_cast<float>(m_size.x);
    float dy = static_cast<float>(record->lastY) / static_cast<float>(m_size.y);
    m_info.mouseX += dx;
    m_info.mouseY += dy;
    m_info.mouseDX = dx;
    m_info.mouseDY = dy;
    DispatchEvent(WindowEvent::mouseMove);
}

LResult Window::HandleMessage(u32 message, WParam wParam, LParam lParam)
{
    for (std::size_t i = 0; i < m_messageCallbacks.Size(); ++i)
        m_messageCallbacks[i].function(m_messageCallbacks[i].userData, message, wParam, lParam);

    switch (message) {
    case WindowMessage::Size:
        m_size = IVector2(LowWord(static_cast<std::uintptr_t>(lParam)), HighWord(static_cast<std::uintptr_t>(lParam)));
        if (wParam == SizeKind::Maximized)
            DispatchEvent(WindowEvent::maximized);
        else if (wParam == SizeKind::Minimized)
            DispatchEvent(WindowEvent::minimized);
        else if (wParam == SizeKind::Restored)
            DispatchEvent(WindowEvent::restored);
        break;
    case WindowMessage::Activate:
        if (LowWord(wParam) != ActivateKind::Inactive) {
            if (HighWord(wParam) != 0)
                break;
            DispatchEvent(WindowEvent::gainedFocus);
            if (!m_keepCursorVisible && IsCursorShown())
                ShowCursor(false);
            m_hasFocus = true;
        } else {
            DispatchEvent(WindowEvent::lostFocus);
            if (!IsCursorShown())
                ShowCursor(true);
            m_hasFocus = false;
        }
        UpdateRelativeMouse();
        break;
    case WindowMessage::SetFocus:
        m_hasFocus = true;
        DispatchEvent(WindowEvent::gainedFocus);
        UpdateRelativeMouse();
        break;
    case WindowMessage::KillFocus:
        m_hasFocus = false;
        // Keys let go elsewhere never come up here.
        m_keysPressed.reset();
        DispatchEvent(WindowEvent::lostFocus);
        UpdateRelativeMouse();
        break;
    case WindowMessage::Close:
        if (s_closeSuppressed) {
            DispatchEvent(WindowEvent::closed);
            s_closeSuppressed = false;
            return 0;
        }
        // The engine's callback ends the process on this event; the window itself stays.
        DispatchEvent(WindowEvent::closed);
        break;
    case WindowMessage::Quit:
        DispatchEvent(WindowEvent::closed);
        break;
    case WindowMessage::Input:
        ReadRawInput(lParam);
        break;
    case WindowMessage::KeyDown:
        // An auto-repeat (the key was already down) makes no event.
        if (!(lParam & KeyFlags::PreviouslyDown)) {
            m_info.key.id = wParam & 0xFF;
            m_keysPressed.set(wParam & 0xFF);
            DispatchEvent(WindowEvent::keyPressed);
        }
        return 0;
    case WindowMessage::KeyUp:
        m_info.key.id = wParam & 0xFF;
        m_keysPressed.reset(wParam & 0xFF);
        DispatchEvent(WindowEvent::keyReleased);
        return 0;
    case WindowMessage::SysKeyUp:
        if (!m_keysPressed.test(wParam & 0xFF))
            break;
        m_info.key.id = wParam & 0xFF;
        m_keysPressed.reset(wParam & 0xFF);
        DispatchEvent(WindowEvent::keyReleased);
        break;
    case WindowMessage::LButtonDown:
    case WindowMessage::MButtonDown:
    case WindowMessage::RButtonDown:
        m_info.key.id = static_cast<u32>(message == WindowMessage::LButtonDown ? MouseButtons::left
                : message == WindowMessage::MButtonDown                        ? MouseButtons::middle
                                                                               : MouseButtons::right);
        DispatchEvent(WindowEvent::keyPressed);
        return 0;
    case WindowMessage::LButtonUp:
    case WindowMessage::MButtonUp:
    case WindowMessage::RButtonUp:
        m_info.key.id = static_cast<u32>(message == WindowMessage::LButtonUp ? MouseButtons::left
                : message == WindowMessage::MButtonUp                        ? MouseButtons::middle
                                                                             : MouseButtons::right);
        DispatchEvent(WindowEvent::keyReleased);
        return 0;
    case WindowMessage::MouseMove:
        return 1;
    case WindowMessage::MouseWheel: {
        int step = static_cast<i16>(HighWord(wParam));
        u16 magnitude = static_cast<u16>(step < 0 ? -step : step);
        if (magnitude > m_largestWheelStep)
            m_largestWheelStep = magnitude;
        // A step of 0 before any real step would be 0 / 0.
        m_info.wheel = m_largestWheelStep ? static_cast<float>(step) / static_cast<float>(m_largestWheelStep) : 0.0f;
        DispatchEvent(WindowEvent::mouseWheel);
        return 0;
    }
    case WindowMessage::DeviceChange:
        DispatchEvent(WindowEvent::deviceConnected);
        return 1;
    case WindowMessage::EnterSizeMove:
        DispatchEvent(WindowEvent::resizeBegin);
        break;
    case WindowMessage::ExitSizeMove:
        DispatchEvent(WindowEvent::resizeEnd);
        break;
    case WindowMessage::MouseLeave:
        DispatchEvent(WindowEvent::lostMouse);
        break;
    case WindowMessage::User: {
        FileChange* change = reinterpret_cast<FileChange*>(wParam);
        m_info.fileChange = change;
        DispatchEvent(WindowEvent::fileChange);
        delete change;
        m_info.fileChange = nullptr;
        break;
    }
    default:
        break;
    }
    return 0;
}

void Window::SetCloseSuppressed(bool suppressed)
{
    s_closeSuppressed = suppressed;
}

bool Window::IsCloseSuppressed()
{
    return s_closeSuppressed;
}

Window* Window::FromNativeId(u32 id)
{
    if (id == 0)
        return nullptr;
    SDL_Window* handle = SDL_GetWindowFromID(id);
    return handle ? static_cast<Window*>(SDL_GetWindowData(handle, WindowDataKey)) : nullptr;
}

const Array<Window*>& Window::LiveWindows()
{
    return LiveList();
}

bool Window::IsLive(const Window* window)
{
    for (const Window* live : LiveList()) {
        if (live == window)
            return true;
    }
    return false;
}

}
