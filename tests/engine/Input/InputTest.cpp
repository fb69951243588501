#include "Input/Input.h"

#include "../Platform/Input/GamePadTestSupport.h"
#include "../Platform/Window/WindowTestSupport.h"
#include "../GameObject/TestComponents.h"
#include "Containers/Allocation.h"
#include "GameObject/GameObjectManager.h"
#include "Input/KeyNames.h"
#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orlavane;
using GamePadTestSupport::VirtualPad;

namespace {

using Lines = std::vector<std::string>;

class InputSystemTest : public InputTest {
protected:
    void StartWith(const std::string& bindings)
    {
        WriteMainSpace(bindings);
        StartInput();
        ASSERT_NE(m_input, nullptr);
        m_log.HearEngine(m_engine.get());
    }
};

TEST_F(InputSystemTest, TheKeyTableFollowsKeyEventsAndFocusChangesClearIt)
{
    StartWith("");
    Event(WindowEvent::keyPressed, 'W');
    Event(WindowEvent::keyPressed, 0);
    Event(WindowEvent::keyPressed, 255);
    EXPECT_TRUE(m_input->IsKeyDown('W'));
    EXPECT_TRUE(m_input->IsKeyDown(0));
    EXPECT_TRUE(m_input->IsKeyDown(255));
    EXPECT_FALSE(m_input->IsKeyDown('A'));
    Event(WindowEvent::keyReleased, 0);
    EXPECT_FALSE(m_input->IsKeyDown(0));

    for (WindowEvent focus : {WindowEvent::lostFocus, WindowEvent::gainedFocus}) {
        Event(WindowEvent::keyPressed, 'A');
        Event(focus);
        EXPECT_FALSE(m_input->IsKeyDown('A'));
        EXPECT_FALSE(m_input->IsKeyDown('W'));
        // The release of a key the focus change let go finds it up already.
        Event(WindowEvent::keyReleased, 'A');
        EXPECT_FALSE(m_input->IsKeyDown('A'));
    }

    m_input->SetKeyDown(316);
    EXPECT_TRUE(m_input->IsKeyDown(316));
    m_input->SetKeyUp(316);
    EXPECT_FALSE(m_input->IsKeyDown(316));
    EXPECT_EQ(Reports(), "");

    // Codes beyond the table are reported and change nothing, however they arrive.
    m_input->SetKeyDown(317);
    Event(WindowEvent::keyPressed, InputKey::NoKey);
    EXPECT_FALSE(m_input->IsKeyDown(317));
    EXPECT_FALSE(m_input->IsKeyDown(InputKey::NoKey));
    EXPECT_EQ(m_errors.Count("Extraction index 317 is out of bounds."), 2u);
    EXPECT_EQ(m_errors.Count("Extraction index 65535 is out of bounds."), 2u);
    EXPECT_EQ(m_errors.Count(), 4u);
}

TEST_F(InputSystemTest, TheRunningInputSystemIsFoundAgainOnceTheEngineOrItsSystemsChange)
{
    StartWith("");
    EXPECT_EQ(GetInput(), m_input);
    EXPECT_EQ(GetInput(), m_input);
    m_engine.reset();
    EXPECT_EQ(GetInput(), nullptr);

    // A new engine may take the old one's place in memory, and its systems the old ones'.
    struct Case {
        const char* systems;
        bool hasInput;
    };
    const Case cases[] = {{"Input", true}, {"", false}, {"Input", true}, {"Input", true}};
    for (const Case& c : cases) {
        WriteSystems(c.systems);
        Start();
        // The space's bindings asked once while the engine started.
        m_errors.Clear();
        Input* listed = Systems().FindSystem<Input>();
        EXPECT_EQ(listed != nullptr, c.hasInput) << c.systems;
        EXPECT_EQ(GetInput(), listed) << c.systems;
        EXPECT_EQ(GetInput(), listed) << c.systems;
        // Asking an engine without one is reported every time, as for any system it lacks.
        EXPECT_EQ(m_errors.Count("Input is not a system!"), c.hasInput ? 0u : 2u) << c.systems;
        m_engine.reset();
        EXPECT_EQ(GetInput(), nullptr) << c.systems;
    }
}

TEST_F(InputSystemTest, MouseMotionAddsUpOverTheFrameAndTheNextUpdateClearsIt)
{
    StartWith("");
    Event(WindowEvent::mouseMove, InputKey::NoKey, 0.25f, -0.5f);
    Event(WindowEvent::mouseMove, InputKey::NoKey, 0.5f, 0.125f);
    Event(WindowEvent::mouseWheel, InputKey::NoKey, 1.0f, 1.0f);
    Vector delta = Input::GetMouseDelta();
    EXPECT_EQ(delta.x, 0.75f);
    EXPECT_EQ(delta.y, -0.375f);
    EXPECT_EQ(delta.z, 0.0f);
    EXPECT_EQ(delta.w, 0.0f);

    m_input->Update();
    delta = Input::GetMouseDelta();
    EXPECT_EQ(delta.x, 0.0f);
    EXPECT_EQ(delta.y, 0.0f);
}

TEST_F(InputSystemTest, ClosingSendsQuitGameAndRawMessagesGoOutAsThreeNumbers)
{
    StartWith("");
    Event(WindowEvent::closed);
    m_input->HandleRawMessage(WindowMessage::KeyDown, 'W', 1 | (0x11 << 16));
    m_input->HandleRawMessage(WindowMessage::LButtonDown, MouseKeyFlags::LButton, MakeLParam(640, 360));
    EXPECT_EQ(Heard(), (Lines{"QuitGame", "RawInput 256 87 1114113", "RawInput 513 1 23593600"}));
}

// An engine whose input system found the virtual pad at its start.
class PadTest : public InputSystemTest {
protected:
    void StartWithPad(const std::string& bindings)
    {
        if (!m_pad.Attached())
            GTEST_SKIP() << m_pad.Why();
        StartWith(bindings);
        ASSERT_TRUE(m_input->IsPadConnected());
    }
    // One frame with the left stick at (x, y) as the platform gives it (down positive).
    void Frame(Sint16 x, Sint16 y)
    {
        m_pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, x);
        m_pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, y);
        m_input->Update();
    }

    VirtualPad m_pad;
};

TEST_F(PadTest, AHeldButtonGivesOneEdgeEachWayToTheSpacesAndTheEngine)
{
    StartWithPad(
        "downBindings = [ ( \"XBOX_A\", \"Jump\" ), ( \"XBOX_Y\", \"Swap\" ), ( \"XBOX_Dpad_Up\", \"Up\" ) ],\n"
        "upBindings = [ ( \"XBOX_A\", \"Land\" ) ],");
    for (const char* message : {"Jump", "Swap", "Up", "Land"})
        m_log.HearBare(m_space, message);
    m_log.HearAnyInput(m_space);

    m_pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    for (int frame = 0; frame < 3; ++frame)
        m_input->Update();
    EXPECT_EQ(Heard(), (Lines{"Jump", "XBOXInput 10 1"}));
    EXPECT_TRUE(m_input->IsKeyDown(271));
    EXPECT_TRUE(Bindings()->IsBindingDown(StringRange("Jump")));

    m_pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    m_input->Update();
    m_input->Update();
    EXPECT_EQ(Heard(), (Lines{"Land", "XBOXInput 10 0"}));
    EXPECT_FALSE(m_input->IsKeyDown(271));

    // Edges of one poll go face buttons first, then the pad.
    m_pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    m_pad.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    m_pad.SetButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
    m_pad.SetButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    m_input->Update();
    EXPECT_EQ(Heard(), (Lines{"Swap", "XBOXInput 13 1", "Up", "XBOXInput 0 1", "XBOXInput 9 1", "XBOXInput 6 1"}));
    EXPECT_EQ(Reports(), "");
}

TEST_F(PadTest, TheLeftStickSendsDirectionEdgesWhenItLeavesAndReentersItsDeadZone)
{
    StartWithPad("");
    struct Case {
        const char* what;
        std::vector<std::pair<Sint16, Sint16>> frames;
        Lines heard;
    };
    const Case cases[] = {
        {"the dead zone's edge", {{7849, 0}, {-7849, -7849}, {7850, 0}, {0, 0}}, {"XBOXInput 3 1", "XBOXInput 3 0"}},
        {"left", {{-7850, 0}, {-32768, 0}, {0, 0}}, {"XBOXInput 2 1", "XBOXInput 2 0"}},
        {"left to right in one poll", {{-32768, 0}, {32767, 0}, {0, 0}}, {"XBOXInput 2 1", "XBOXInput 3 0"}},
        {"down, as the platform's positive", {{0, 20000}, {0, 0}}, {"XBOXInput 1 1", "XBOXInput 1 0"}},
        {"up", {{0, -20000}, {0, 0}}, {"XBOXInput 0 1", "XBOXInput 0 0"}},
        {"both axes", {{20000, 20000}, {0, 20000}, {0, 0}},
            {"XBOXInput 3 1", "XBOXInput 1 1", "XBOXInput 3 0", "XBOXInput 1 0"}},
    };
    for (const Case& c : cases) {
        for (auto [x, y] : c.frames)
            Frame(x, y);
        EXPECT_EQ(Heard(), c.heard) << c.what;
    }

    Frame(-32768, -32768);
    EXPECT_LT(m_input->GetLeftStick().x, -1.0f);
    EXPECT_FLOAT_EQ(m_input->GetLeftStick().x, -32768.0f / 32767.0f);
    EXPECT_EQ(m_input->GetLeftStick().y, 1.0f);
    Frame(-7849, 0);
    EXPECT_EQ(m_input->GetLeftStick().x, 0.0f);
    Heard();

    // The right stick only has values.
    m_pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    m_pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 7849);
    m_input->Update();
    EXPECT_FLOAT_EQ(m_input->GetRightStick().x, 16384.0f / 32767.0f);
    EXPECT_EQ(m_input->GetRightStick().y, 0.0f);
    m_pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    m_input->Update();
    EXPECT_FLOAT_EQ(m_input->GetRightStick().y, -1.0f);
    EXPECT_EQ(Heard(), Lines{});
    // Stick directions are no keys.
    EXPECT_FALSE(m_input->IsKeyDown(261));
}

TEST_F(PadTest, APadThatStopsAnsweringIsPolledAgainOnlyOnceADeviceArrivesThroughTheWindow)
{
    StartWithPad("downBindings = [ ( \"XBOX_B\", \"Back\" ) ],");
    m_log.HearBare(m_space, "Back");
    Window window;
    window.AddEventCallback({m_input, [](void* input, WindowEvent event, const WindowEventInfo& info) {
                                 static_cast<Input*>(input)->HandleWindowEvent(event, info);
                             }});
    PumpMessages();

    m_pad.Detach();
    m_input->Update();
    EXPECT_FALSE(m_input->IsPadConnected());

    VirtualPad again;
    ASSERT_TRUE(again.Attached());
    again.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    // Not polled until the arrival is handed out.
    GamePadState state;
    ASSERT_TRUE(ReadGamePad(0, state));
    m_input->Update();
    EXPECT_EQ(Heard(), Lines{});

    ASSERT_TRUE(WindowTestSupport::PumpUntil([&] { return m_input->IsPadConnected(); }));
    m_input->Update();
    EXPECT_EQ(Heard(), (Lines{"Back", "XBOXInput 11 1"}));
}

TEST_F(InputSystemTest, PlatformEventsThroughTheWindowBecomeBoundMessagesOfTheSpace)
{
    StartWith("downBindings = [ ( \"W\", \"Project\" ), ( \"LeftClick\", \"Click\" ) ],\n"
              "upBindings = [ ( \"W\", \"Unproject\" ) ],\n"
              "mouseMsgs = [ Look ],");
    for (const char* message : {"Project", "Unproject", "Click", "Look"})
        m_log.Hear(m_space, message);
    Window window;
    if (!window.NativeHandle())
        GTEST_SKIP() << "no display";
    window.SetSize(IVector2(1280, 720));
    // As the program connects them: the raw messages, then the events.
    window.AddMessageCallback({m_input, [](void* input, u32 message, WParam wParam, LParam lParam) {
                                   static_cast<Input*>(input)->HandleRawMessage(message, wParam, lParam);
                               }});
    window.AddEventCallback({m_input, [](void* input, WindowEvent event, const WindowEventInfo& info) {
                                 static_cast<Input*>(input)->HandleWindowEvent(event, info);
                             }});
    PumpMessages();
    Heard();

    using namespace WindowTestSupport;
    Push(KeyEvent(window.NativeId(), SDL_SCANCODE_W, true));
    Push(KeyEvent(window.NativeId(), SDL_SCANCODE_W, true, true));
    Push(MotionEvent(window.NativeId(), 700, 400, 128, -72));
    Push(KeyEvent(window.NativeId(), SDL_SCANCODE_W, false));
    Push(ButtonEvent(window.NativeId(), SDL_BUTTON_LEFT, true, 700, 400));
    Lines bound;
    Lines raw;
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& line : Heard())
            (line.starts_with("RawInput") ? raw : bound).push_back(line);
        return bound.size() >= 4;
    }));
    // The repeat made no event; the motion went out with the last key's info.
    EXPECT_EQ(bound, (Lines{"Project 87", "Look 87", "Unproject 87", "Click 0"}));
    EXPECT_FLOAT_EQ(Input::GetMouseDelta().x, 0.1f);
    EXPECT_FLOAT_EQ(Input::GetMouseDelta().y, -0.1f);
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw[0], "RawInput 256 87 1114113");
    EXPECT_EQ(raw[1], "RawInput 256 87 1074855937");
}

TEST_F(InputSystemTest, ASpaceMadeWhileAnEventIsHandedOutHearsFromTheNextEventOn)
{
    WritePrototype("Overlay", "    ObjectSpace = { },\n    InputSpace = { downBindings = [ ( \"W\", \"Hit\" ) ], },");
    StartWith("downBindings = [ ( \"W\", \"Open\" ), ( \"C\", \"Close\" ) ],");
    GameObject* overlay = nullptr;
    m_log.Listen(m_space, String::FromLiteral("Open"), VariantFunction::BindLambda([&](Object*, WindowEventInfo*) {
        if (overlay)
            return;
        overlay = Create("Overlay", nullptr, "Overlay");
        m_log.Hear(overlay, "Hit");
        m_log.HearAnyInput(overlay);
    }));
    m_log.Listen(m_space, String::FromLiteral("Close"), VariantFunction::BindLambda([&](Object*, WindowEventInfo*) {
        m_engine->GetObjectManager()->Destroy(overlay->GetHandle());
    }));

    Event(WindowEvent::keyPressed, 'W');
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Heard(), Lines{});
    Event(WindowEvent::keyReleased, 'W');
    Event(WindowEvent::keyPressed, 'W');
    EXPECT_EQ(Heard(), (Lines{"AnyInput 13 87", "AnyInput 12 87", "Hit 87"}));

    // Gone with its object at the end of the frame.
    Event(WindowEvent::keyPressed, 'C');
    EXPECT_EQ(Heard(), (Lines{"AnyInput 12 67"}));
    m_engine->GetObjectManager()->Update();
    Event(WindowEvent::keyPressed, 'W');
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_EQ(Reports(), "");
}

TEST_F(InputSystemTest, ASpaceSwitchedOnWhileAnEventIsHandedOutHearsFromTheNextEventOn)
{
    // Two spaces bound to one key hand it to each other, as the game and its pause menu do.
    WritePrototype(
        "Overlay", "    ObjectSpace = { },\n    InputSpace = { downBindings = [ ( \"Escape\", \"Close\" ) ], },");
    StartWith("downBindings = [ ( \"Escape\", \"Open\" ) ],");
    GameObject* overlay = Create("Overlay", nullptr, "Overlay");
    ASSERT_NE(overlay, nullptr);
    InputSpace* overlayKeys = overlay->Get<InputSpace>();
    overlayKeys->SetActive(false);
    m_log.Hear(m_space, "Open");
    m_log.Hear(overlay, "Close");
    m_log.Listen(m_space, String::FromLiteral("Open"), VariantFunction::BindLambda([&](Object*, WindowEventInfo*) {
        Bindings()->SetActive(false);
        overlayKeys->SetActive(true);
    }));
    m_log.Listen(overlay, String::FromLiteral("Close"), VariantFunction::BindLambda([&](Object*, WindowEventInfo*) {
        overlayKeys->SetActive(false);
        Bindings()->SetActive(true);
    }));

    const u32 escape = KeyNameToCode(StringRange("Escape"));
    Event(WindowEvent::keyPressed, escape);
    EXPECT_EQ(Heard(), (Lines{"Open 27"}));
    Event(WindowEvent::keyReleased, escape);
    Event(WindowEvent::keyPressed, escape);
    EXPECT_EQ(Heard(), (Lines{"Close 27"}));
    Event(WindowEvent::keyReleased, escape);
    Event(WindowEvent::keyPressed, escape);
    EXPECT_EQ(Heard(), (Lines{"Open 27"}));
}

TEST_F(InputSystemTest, ASpaceThatLeavesWhileAnEventIsHandedOutIsNotCalledAndTheOthersAre)
{
    // Few spaces, and more than the walk lists without taking memory.
    WritePrototype("Overlay", "    ObjectSpace = { },\n    InputSpace = { downBindings = [ ( \"W\", \"Hit\" ) ], },");
    WritePrototype("Leaving", "    ObjectSpace = { },\n    InputSpace = { downBindings = [ ( \"W\", \"Gone\" ) ], },");
    StartWith("downBindings = [ ( \"W\", \"Open\" ) ],");
    InputSpace* leaving = nullptr;
    bool leave = false;
    // The main space joined first and hears first: it makes the last space leave, and join again.
    m_log.Listen(m_space, String::FromLiteral("Open"), VariantFunction::BindLambda([&](Object*, WindowEventInfo*) {
        if (!leave)
            return;
        m_input->RemoveListener(leaving);
        m_input->AddListener(leaving);
    }));
    std::size_t made = 0;
    for (std::size_t others : {0u, 2u, 9u}) {
        for (; made < others; ++made)
            m_log.Hear(Create("Overlay", nullptr, ("Overlay" + std::to_string(made)).c_str()), "Hit");
        GameObject* last = Create("Leaving", nullptr, ("Leaving" + std::to_string(others)).c_str());
        m_log.Hear(last, "Gone");
        leaving = last->Get<InputSpace>();

        leave = true;
        Event(WindowEvent::keyPressed, 'W');
        EXPECT_EQ(Heard(), Lines(others, "Hit 87")) << others;
        // Back from the next event on.
        leave = false;
        Event(WindowEvent::keyPressed, 'W');
        Lines heard = Heard();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "Hit 87"), static_cast<std::ptrdiff_t>(others)) << others;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "Gone 87"), 1) << others;
        EXPECT_EQ(heard.size(), others + 1) << others;
        leaving->SetActive(false);
    }
    EXPECT_EQ(Reports(), "");
}

TEST_F(InputSystemTest, ASpaceWhoseObjectFailsWhileAnEventIsHandedOutNeverJoins)
{
    WritePrototype("Broken",
        "    ObjectSpace = { },\n    InputSpace = { downBindings = [ ( \"W\", \"Hit\" ) ], },\n"
        "    LaterProbe = { },");
    WritePrototype("Overlay", "    ObjectSpace = { },\n    InputSpace = { downBindings = [ ( \"W\", \"Hit\" ) ], },");
    StartWith("downBindings = [ ( \"W\", \"Open\" ) ],");
    bool opened = false;
    m_log.Listen(m_space, String::FromLiteral("Open"), VariantFunction::BindLambda([&](Object*, WindowEventInfo*) {
        if (opened)
            return;
        opened = true;
        LaterProbe::s_failNextInitialize = true;
        Create("Broken", nullptr, "Broken");
    }));
    EXPECT_THROW(Event(WindowEvent::keyPressed, 'W'), BadAllocation);
    EXPECT_EQ(Find("Broken"), nullptr);

    // Not left handing out: a space made now hears the next event, the failed one never does.
    GameObject* overlay = Create("Overlay", nullptr, "Overlay");
    m_log.Hear(overlay, "Hit");
    Event(WindowEvent::keyPressed, 'W');
    EXPECT_EQ(Heard(), (Lines{"Hit 87"}));
}

}
