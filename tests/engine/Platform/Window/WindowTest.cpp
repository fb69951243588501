#include "Platform/Window/Window.h"

#include "ErrorCapture.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/PumpMessages.h"
#include "Platform/Input/VirtualKeys.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Orlavane;
using namespace WindowTestSupport;

namespace {

// A window as the program makes it: 1280 by 720, windowed, hidden. Without a display the window
// has no platform window; its messages and events still work.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() : m_recorder(m_window)
    {
        m_window.SetSize(IVector2(1280, 720));
        m_window.SetFormat(WindowFormat::windowed);
        PumpMessages();
        m_recorder.Clear();
    }

    bool HasDisplay() const { return m_window.NativeHandle() != nullptr; }
    // Feeds events through the queue and delivers them.
    void Feed(std::initializer_list<SDL_Event> events)
    {
        for (SDL_Event event : events)
            Push(event);
        PumpMessages();
    }
    u32 Id() const { return m_window.NativeId(); }

    TestSupport::ErrorCapture m_errors;
    Window m_window;
    Recorder m_recorder;
};

IVector2 ClientSize(const Window& window)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.NativeHandle(), &width, &height);
    return IVector2(width, height);
}

bool Borderless(const Window& window)
{
    return (SDL_GetWindowFlags(window.NativeHandle()) & SDL_WINDOW_BORDERLESS) != 0;
}

TEST_F(WindowTest, OpensHiddenAndShowsOnce)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    EXPECT_EQ(m_errors.Count(), 0u);
    EXPECT_TRUE(SDL_GetWindowFlags(m_window.NativeHandle()) & SDL_WINDOW_HIDDEN);
    EXPECT_STREQ(SDL_GetWindowTitle(m_window.NativeHandle()), "Lanternfold");
    EXPECT_EQ(ClientSize(m_window), IVector2(1280, 720));
    EXPECT_FALSE(m_window.IsShown());

    m_window.Show();
    EXPECT_TRUE(m_window.IsShown());
    EXPECT_TRUE(SDL_GetWindowFlags(m_window.NativeHandle()) & SDL_WINDOW_SHOWN);

    m_window.SetTitle(String::FromLiteral("Other"));
    EXPECT_STREQ(SDL_GetWindowTitle(m_window.NativeHandle()), "Other");
}

TEST_F(WindowTest, FormatsSwitchBordersAndSizesAndComeBackToTheWindowedSize)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    m_window.Show();
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_window.NativeHandle()), &screen), 0);

    m_window.SetFormat(WindowFormat::fullscreen);
    EXPECT_TRUE(Borderless(m_window));
    EXPECT_EQ(ClientSize(m_window), IVector2(1280, 720));
    EXPECT_EQ(m_window.GetSize(), IVector2(1280, 720));

    m_window.SetFormat(WindowFormat::windowedFullscreen);
    EXPECT_TRUE(Borderless(m_window));
    ASSERT_TRUE(PumpUntil([&] { return m_window.GetSize() == IVector2(screen.w, screen.h); }));
    EXPECT_EQ(ClientSize(m_window), IVector2(screen.w, screen.h));
    int x = -1;
    int y = -1;
    SDL_GetWindowPosition(m_window.NativeHandle(), &x, &y);
    EXPECT_EQ(IVector2(x, y), IVector2(screen.x, screen.y));

    // The size to come back to was taken when the window left the windowed format.
    m_window.SetFormat(WindowFormat::windowed);
    EXPECT_FALSE(Borderless(m_window));
    EXPECT_EQ(m_window.GetSize(), IVector2(1280, 720));
    ASSERT_TRUE(PumpUntil([&] { return ClientSize(m_window) == IVector2(1280, 720); }));
    PumpMessages();
    EXPECT_EQ(m_window.GetSize(), IVector2(1280, 720));
}

TEST_F(WindowTest, KeysGiveOnePressAndOneReleaseWhateverTheRepeats)
{
    Feed({KeyEvent(Id(), SDL_SCANCODE_W, true), KeyEvent(Id(), SDL_SCANCODE_W, true, true),
        KeyEvent(Id(), SDL_SCANCODE_W, true, true), KeyEvent(Id(), SDL_SCANCODE_W, false)});

    ASSERT_EQ(m_recorder.messages.size(), 4u);
    for (const RecordedMessage& message : m_recorder.messages)
        EXPECT_EQ(message.wParam, 'W');
    // Repeat count 1 and the key's scan code; repeats are marked as already down, the release
    // as already down and going up.
    EXPECT_EQ(m_recorder.messages[0].message, WindowMessage::KeyDown);
    EXPECT_EQ(m_recorder.messages[0].lParam, 0x00110001);
    EXPECT_EQ(m_recorder.messages[1].lParam, 0x40110001);
    EXPECT_EQ(m_recorder.messages[3].message, WindowMessage::KeyUp);
    EXPECT_EQ(m_recorder.messages[3].lParam, 0xC0110001);

    ASSERT_EQ(m_recorder.EventKinds(), (std::vector<WindowEvent>{WindowEvent::keyPressed, WindowEvent::keyReleased}));
    EXPECT_EQ(m_recorder.events[0].info.key.id, 87u);
    EXPECT_EQ(m_recorder.events[1].info.key.id, 87u);
}

TEST_F(WindowTest, AKeyLetGoWhileAltIsHeldIsStillReleased)
{
    // W is pressed, then Alt; W comes up as a system key. Alt and a key pressed with it gave no
    // press, so their releases give none either.
    Feed({KeyEvent(Id(), SDL_SCANCODE_W, true), KeyEvent(Id(), SDL_SCANCODE_LALT, true, false, KMOD_LALT),
        KeyEvent(Id(), SDL_SCANCODE_W, false, false, KMOD_LALT), KeyEvent(Id(), SDL_SCANCODE_X, true, false, KMOD_LALT),
        KeyEvent(Id(), SDL_SCANCODE_X, false, false, KMOD_LALT),
        KeyEvent(Id(), SDL_SCANCODE_LALT, false, false, KMOD_LALT)});
    EXPECT_EQ(m_recorder.MessageIds(),
        (std::vector<u32>{WindowMessage::KeyDown, WindowMessage::SysKeyDown, WindowMessage::SysKeyUp,
            WindowMessage::SysKeyDown, WindowMessage::SysKeyUp, WindowMessage::SysKeyUp}));
    ASSERT_EQ(m_recorder.EventKinds(), (std::vector<WindowEvent>{WindowEvent::keyPressed, WindowEvent::keyReleased}));
    EXPECT_EQ(m_recorder.events[1].info.key.id, 87u);
}

TEST_F(WindowTest, KeyMessagesByKind)
{
    struct Case {
        SDL_Scancode scancode;
        Uint16 mod;
        std::vector<u32> messages;
        std::vector<WParam> wParams;
        bool pressed;
    };
    const Case cases[] = {
        // Keys that type a control character also send it.
        {SDL_SCANCODE_RETURN, 0, {WindowMessage::KeyDown, WindowMessage::Char}, {13, 13}, true},
        {SDL_SCANCODE_BACKSPACE, 0, {WindowMessage::KeyDown, WindowMessage::Char}, {8, 8}, true},
        {SDL_SCANCODE_KP_ENTER, 0, {WindowMessage::KeyDown, WindowMessage::Char}, {13, 13}, true},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {WindowMessage::KeyDown}, {16}, true},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL, {WindowMessage::KeyDown}, {17}, true},
        // Alt and keys pressed with it are system keys: raw messages only, no key event.
        {SDL_SCANCODE_LALT, KMOD_LALT, {WindowMessage::SysKeyDown}, {18}, false},
        {SDL_SCANCODE_X, KMOD_LALT, {WindowMessage::SysKeyDown}, {'X'}, false},
        {SDL_SCANCODE_F10, 0, {WindowMessage::SysKeyDown}, {121}, false},
        // AltGr is Control and Alt: an ordinary key.
        {SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, {WindowMessage::KeyDown}, {'Q'}, true},
        // A key without a virtual key sends nothing.
        {SDL_SCANCODE_AC_BACK, 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        m_recorder.Clear();
        Feed({KeyEvent(Id(), c.scancode, true, false, c.mod)});
        EXPECT_EQ(m_recorder.MessageIds(), c.messages);
        for (std::size_t i = 0; i < m_recorder.messages.size() && i < c.wParams.size(); ++i)
            EXPECT_EQ(m_recorder.messages[i].wParam, c.wParams[i]);
        EXPECT_EQ(m_recorder.events.size(), c.pressed ? 1u : 0u);
    }
    // Extended keys and the Alt state are marked in lParam.
    m_recorder.Clear();
    Feed({KeyEvent(Id(), SDL_SCANCODE_LEFT, true), KeyEvent(Id(), SDL_SCANCODE_X, true, false, KMOD_LALT)});
    ASSERT_EQ(m_recorder.messages.size(), 2u);
    EXPECT_EQ(m_recorder.messages[0].lParam, KeyFlags::Extended | (0x4B << 16) | 1);
    EXPECT_EQ(m_recorder.messages[1].lParam, KeyFlags::AltDown | (0x2D << 16) | 1);
}

TEST_F(WindowTest, TextArrivesAsUtf16Characters)
{
    // e acute, and a character outside the basic plane as two surrogates.
    Feed({TextEvent(Id(), "a\xC3\xA9\xF0\x9F\x98\x80")});
    EXPECT_EQ(m_recorder.MessageIds(), (std::vector<u32>(4, WindowMessage::Char)));
    std::vector<WParam> units;
    for (const RecordedMessage& message : m_recorder.messages)
        units.push_back(message.wParam);
    EXPECT_EQ(units, (std::vector<WParam>{'a', 0xE9, 0xD83D, 0xDE00}));
    EXPECT_TRUE(m_recorder.events.empty());

    // Broken sequences are skipped: a stray continuation byte, a lead byte cut short, one at
    // the very end.
    m_recorder.Clear();
    Feed({TextEvent(Id(), "\x80x\xC3y\xF0\x9F")});
    units.clear();
    for (const RecordedMessage& message : m_recorder.messages)
        units.push_back(message.wParam);
    EXPECT_EQ(units, (std::vector<WParam>{'x', 'y'}));
}

TEST_F(WindowTest, RelativeMotionMovesTheMouseInClientWidths)
{
    Feed({MotionEvent(Id(), 700, 400, 128, -36), MotionEvent(Id(), 701, 400, 1, 0)});

    // The raw record first, then the client position for the pages.
    ASSERT_EQ(m_recorder.MessageIds(),
        (std::vector<u32>{
            WindowMessage::Input, WindowMessage::MouseMove, WindowMessage::Input, WindowMessage::MouseMove}));
    EXPECT_EQ(m_recorder.messages[1].lParam, MakeLParam(700, 400));
    ASSERT_EQ(m_recorder.EventKinds(), (std::vector<WindowEvent>{WindowEvent::mouseMove, WindowEvent::mouseMove}));

    const WindowEventInfo& first = m_recorder.events[0].info;
    EXPECT_FLOAT_EQ(first.mouseDX, 0.1f);
    EXPECT_FLOAT_EQ(first.mouseDY, -0.05f);
    float startX = first.mouseX - 0.1f;
    const WindowEventInfo& second = m_recorder.events[1].info;
    EXPECT_FLOAT_EQ(second.mouseDX, 1.0f / 1280.0f);
    EXPECT_FLOAT_EQ(second.mouseDY, 0.0f);
    EXPECT_FLOAT_EQ(second.mouseX, startX + 0.1f + 1.0f / 1280.0f);

    // A motion record that is not relative counts for nothing.
    m_recorder.Clear();
    RawMouseInput absolute;
    absolute.flags = RawMouseInput::MoveAbsolute;
    absolute.lastX = 500;
    m_window.HandleMessage(WindowMessage::Input, 0, reinterpret_cast<LParam>(&absolute));
    EXPECT_TRUE(m_recorder.events.empty());
}

TEST_F(WindowTest, ButtonsAreKeysZeroToTwoAndTheWheelIsScaledByItsLargestStep)
{
    Feed({ButtonEvent(Id(), SDL_BUTTON_LEFT, true, 10, 20), ButtonEvent(Id(), SDL_BUTTON_LEFT, false, 10, 20),
        ButtonEvent(Id(), SDL_BUTTON_MIDDLE, true, 10, 20), ButtonEvent(Id(), SDL_BUTTON_RIGHT, true, 10, 20),
        ButtonEvent(Id(), SDL_BUTTON_X1, true, 10, 20)});
    EXPECT_EQ(m_recorder.MessageIds(),
        (std::vector<u32>{WindowMessage::LButtonDown, WindowMessage::LButtonUp, WindowMessage::MButtonDown,
            WindowMessage::RButtonDown, WindowMessage::XButtonDown}));
    EXPECT_EQ(m_recorder.messages[0].wParam & MouseKeyFlags::LButton, MouseKeyFlags::LButton);
    EXPECT_EQ(m_recorder.messages[0].lParam, MakeLParam(10, 20));
    EXPECT_EQ(m_recorder.messages[1].wParam & MouseKeyFlags::LButton, 0u);
    ASSERT_EQ(m_recorder.EventKinds(),
        (std::vector<WindowEvent>{
            WindowEvent::keyPressed, WindowEvent::keyReleased, WindowEvent::keyPressed, WindowEvent::keyPressed}));
    EXPECT_EQ(m_recorder.events[0].info.key.id, 0u);
    EXPECT_EQ(m_recorder.events[2].info.key.id, 1u);
    EXPECT_EQ(m_recorder.events[3].info.key.id, 2u);

    m_recorder.Clear();
    Feed({WheelEvent(Id(), 1, 30, 40), WheelEvent(Id(), -2, 30, 40), WheelEvent(Id(), 1, 30, 40)});
    ASSERT_EQ(m_recorder.messages.size(), 3u);
    EXPECT_EQ(m_recorder.messages[0].message, WindowMessage::MouseWheel);
    EXPECT_EQ(static_cast<i16>(HighWord(m_recorder.messages[0].wParam)), 120);
    EXPECT_EQ(static_cast<i16>(HighWord(m_recorder.messages[1].wParam)), -240);
    EXPECT_EQ(m_recorder.messages[0].lParam, MakeLParam(30, 40));
    ASSERT_EQ(m_recorder.events.size(), 3u);
    EXPECT_FLOAT_EQ(m_recorder.events[0].info.wheel, 1.0f);
    EXPECT_FLOAT_EQ(m_recorder.events[1].info.wheel, -1.0f);
    EXPECT_FLOAT_EQ(m_recorder.events[2].info.wheel, 0.5f);

    // A burst of notches too large for the message's step keeps its direction.
    m_recorder.Clear();
    Feed({WheelEvent(Id(), 300, 30, 40), WheelEvent(Id(), -300, 30, 40), WheelEvent(Id(), INT_MIN, 30, 40)});
    ASSERT_EQ(m_recorder.events.size(), 3u);
    EXPECT_GT(m_recorder.events[0].info.wheel, 0.0f);
    EXPECT_LT(m_recorder.events[1].info.wheel, 0.0f);
    EXPECT_LT(m_recorder.events[2].info.wheel, 0.0f);
}

TEST_F(WindowTest, FocusComesThroughActivationAndKeyboardFocus)
{
    m_window.SetKeepCursorVisible(false);
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(m_recorder.MessageIds(), (std::vector<u32>{WindowMessage::Activate, WindowMessage::SetFocus}));
    EXPECT_EQ(m_recorder.EventKinds(), (std::vector<WindowEvent>{WindowEvent::gainedFocus, WindowEvent::gainedFocus}));
    EXPECT_TRUE(m_window.HasFocus());
    EXPECT_FALSE(IsCursorShown());

    m_recorder.Clear();
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(m_recorder.EventKinds(), (std::vector<WindowEvent>{WindowEvent::lostFocus, WindowEvent::lostFocus}));
    EXPECT_FALSE(m_window.HasFocus());
    EXPECT_TRUE(IsCursorShown());

    // A window that keeps its cursor visible leaves it shown.
    m_window.SetKeepCursorVisible(true);
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(IsCursorShown());
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_LOST)});
}

TEST_F(WindowTest, ALockedCursorIsHeldWhileTheWindowHasFocus)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    m_window.SetLockCursor(true);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(SDL_GetRelativeMouseMode());

    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_GAINED)});
    m_window.SetLockCursor(false);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(WindowTest, SizeLeaveDeviceAndCloseMessages)
{
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), WindowEventOf(Id(), SDL_WINDOWEVENT_MINIMIZED),
        WindowEventOf(Id(), SDL_WINDOWEVENT_LEAVE)});
    SDL_Event device;
    SDL_zero(device);
    device.type = SDL_JOYDEVICEADDED;
    Feed({device});
    EXPECT_EQ(m_recorder.EventKinds(),
        (std::vector<WindowEvent>{
            WindowEvent::restored, WindowEvent::minimized, WindowEvent::lostMouse, WindowEvent::deviceConnected}));
    EXPECT_EQ(m_recorder.messages[0].lParam, MakeLParam(800, 600));
    // A minimized window has no client area.
    EXPECT_EQ(m_window.GetSize(), IVector2(0, 0));

    // A suppressed close is delivered once and lifts the suppression; the next one is a close.
    m_recorder.Clear();
    Window::SetCloseSuppressed(true);
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_CLOSE)});
    EXPECT_EQ(m_recorder.EventKinds(), (std::vector<WindowEvent>{WindowEvent::closed}));
    EXPECT_FALSE(Window::IsCloseSuppressed());
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    Feed({WindowEventOf(Id(), SDL_WINDOWEVENT_CLOSE), quit});
    EXPECT_EQ(m_recorder.EventKinds(), (std::vector<WindowEvent>(3, WindowEvent::closed)));
}

// Each callback sees the events in the order the callbacks were added, after the raw callbacks
// have seen the message.
struct OrderLog {
    std::vector<std::string> entries;
    Window* window = nullptr;
    WindowEventCallback* removeOnEvent = nullptr;
    WindowEventCallback* added = nullptr;
};

void First(void* log, WindowEvent, const WindowEventInfo&)
{
    static_cast<OrderLog*>(log)->entries.push_back("first");
}

void Second(void* data, WindowEvent, const WindowEventInfo&)
{
    OrderLog& log = *static_cast<OrderLog*>(data);
    log.entries.push_back("second");
    // Removing a later callback and adding a new one while the event is delivered.
    if (log.removeOnEvent) {
        log.window->RemoveEventCallback(log.removeOnEvent);
        log.removeOnEvent = nullptr;
        log.added = log.window->AddEventCallback({data, &First});
    }
}

void Third(void* log, WindowEvent, const WindowEventInfo&)
{
    static_cast<OrderLog*>(log)->entries.push_back("third");
}

TEST_F(WindowTest, CallbacksRunInTheOrderAddedAndMayChangeTheListMeanwhile)
{
    OrderLog log;
    log.window = &m_window;
    m_window.AddEventCallback({&log, &First});
    m_window.AddEventCallback({&log, &Second});
    log.removeOnEvent = m_window.AddEventCallback({&log, &Third});

    m_window.HandleMessage(WindowMessage::KeyDown, 'A', 1);
    // The raw callback ran before any event callback.
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"message 256", "event 12"}));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first", "second"}));

    log.entries.clear();
    m_window.HandleMessage(WindowMessage::KeyUp, 'A', 1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first", "second", "first"}));

    m_window.RemoveEventCallback(log.added);
    log.entries.clear();
    m_window.DispatchEvent(WindowEvent::resizeEnd);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first", "second"}));
}

TEST_F(WindowTest, SetSizeMeasuresTheMouseAgainAndClearsTheMotion)
{
    m_window.HandleMessage(WindowMessage::MouseWheel, WParam(120) << 16, 0);
    RawMouseInput raw;
    raw.lastX = 64;
    m_window.HandleMessage(WindowMessage::Input, 0, reinterpret_cast<LParam>(&raw));
    ASSERT_NE(m_window.GetInfo().mouseDX, 0.0f);

    m_window.SetSize(IVector2(640, 480));
    EXPECT_EQ(m_window.GetSize(), IVector2(640, 480));
    EXPECT_EQ(m_window.GetInfo().mouseDX, 0.0f);
    EXPECT_EQ(m_window.GetInfo().mouseDY, 0.0f);
    EXPECT_EQ(m_window.GetInfo().wheel, 0.0f);
    int x = 0;
    int y = 0;
    if (HasDisplay())
        SDL_GetGlobalMouseState(&x, &y);
    EXPECT_FLOAT_EQ(m_window.GetInfo().mouseX, x / 640.0f);
    EXPECT_FLOAT_EQ(m_window.GetInfo().mouseY, y / 480.0f);
}

// Hidden by the focus a window gained or by the game, the cursor comes back with the last window
// closed, and not before.
TEST(WindowCursorTest, TheLastWindowClosedShowsTheCursorAgain)
{
    TestSupport::ErrorCapture errors;
    const struct {
        const char* hiddenBy;
        void (*hide)(Window&);
    } cases[] = {
        {"focus", [](Window& window) { window.HandleMessage(WindowMessage::Activate, ActivateKind::Active, 0); }},
        {"the game", [](Window&) { ShowCursor(false); }},
    };
    ASSERT_TRUE(Window::LiveWindows().Empty());
    for (const auto& c : cases) {
        {
            Window first(IVector2(64, 64), IVector2(0, 0), "first");
            {
                Window second(IVector2(64, 64), IVector2(0, 0), "second");
                c.hide(second);
                ASSERT_FALSE(IsCursorShown()) << c.hiddenBy;
            }
            EXPECT_FALSE(IsCursorShown()) << c.hiddenBy;
        }
        EXPECT_TRUE(IsCursorShown()) << c.hiddenBy;
    }
}

TEST(WindowDefaultTest, StartsWithNoKeyAndNoWheel)
{
    TestSupport::ErrorCapture errors;
    Window window;
    EXPECT_EQ(window.GetInfo().key.id, 0xFFFFu);
    EXPECT_STREQ(window.GetTitle().CStr(), "Lanternfold");
    EXPECT_EQ(window.GetFormat(), WindowFormat::windowed);
    EXPECT_NE(window.m_messager, nullptr);
    // A step of 0 before any other step gives a wheel of 0.
    window.HandleMessage(WindowMessage::MouseWheel, 0, 0);
    EXPECT_EQ(window.GetInfo().wheel, 0.0f);
    if (!window.NativeHandle()) {
        EXPECT_TRUE(errors.Contains("Window creation failed, GetLastError = "));
    }
}

}
