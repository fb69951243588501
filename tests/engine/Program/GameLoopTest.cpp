#include "../Engine/EngineTestSupport.h"

#include "../Platform/Input/GamePadTestSupport.h"
#include "../Platform/Window/WindowTestSupport.h"
#include "FileIO/FileWatcher.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/TimeSpace.h"
#include "Graphics/Debug/Debug.h"
#include "Input/Input.h"
#include "Input/InputSpace.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/Window/Window.h"
#include "Platform/Window/WindowMessage.h"
#include "Program/GameLoop.h"
#include "UI/Menus/MainMenu.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class GameLoopTest : public EngineRuntimeTest {
protected:
    GameLoopTest()
    {
        WriteSystems("ProbeSystem, OtherProbeSystem");
        WriteSystem("ProbeSystem", "speed = 1, count = 2,");
        WriteSystem("OtherProbeSystem", "");
        WritePrototype("UISpace", "    ObjectSpace = { },\n    TimeSpace = { },");
        WritePrototype("Camera2D", "");
        WritePrototype("MainMenu", "");
        WritePrototype("HUDBrowser", "");
    }
    ~GameLoopTest() override { m_loop.reset(); }

    std::unique_ptr<GameLoop> m_loop = std::make_unique<GameLoop>();
};

}

TEST_F(GameLoopTest, StartsInOrderAndEveryFrameStepsTheClocksTheSystemsAndTheHudReports)
{
    Debug::s_hidden = false;
    m_loop->Start();
    // Debug drawing starts hidden.
    EXPECT_TRUE(Debug::s_hidden);
    Engine* engine = m_loop->GetEngine();
    ASSERT_EQ(engine, Engine::Instance());
    EXPECT_TRUE(Engine::IsRunning());
    if (m_loop->GetWindow()->NativeHandle()) {
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    }

    // Systems are initialised in list order once the window exists; then the music starts; no
    // system has run a frame yet.
    EXPECT_EQ(SystemLog(),
        (std::vector<std::string>{"ProbeSystem Initialize", "OtherProbeSystem Initialize", "AudioEvent BeginMusic"}));
    Window* window = m_loop->GetWindow();
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetSize(), IVector2(1280, 720));
    EXPECT_EQ(window->GetFormat(), WindowFormat::windowed);
    EXPECT_TRUE(window->IsCursorLocked());
    EXPECT_EQ(m_loop->GetWatcher()->GetDirectory().Text().View(), "./Resources/Default\\");

    // The main menu made the HUD in the UI space before the first frame.
    GameObject* mainSpace = Find("MainSpace");
    GameObject* uiSpace = Find("UISpace");
    GameObject* hud = Find("HUDBrowser");
    ASSERT_NE(mainSpace, nullptr);
    ASSERT_NE(uiSpace, nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetSpace(), uiSpace);
    ShowMainMenu();
    EXPECT_EQ(Find("HUDBrowser"), hud);
    // The camera, the menu and the HUD, made once.
    EXPECT_EQ(uiSpace->Get<ObjectSpace>()->GetObjects().Size(), 3u);

    int reports = 0;
    std::vector<std::string> names;
    engine->Listen(
        hud, String::FromLiteral("SystemNames"), VariantFunction::BindLambda([&](Object*, Array<String>* sent) {
            ++reports;
            names.clear();
            for (const String& name : *sent)
                names.emplace_back(name.CStr());
        }));

    SystemLog().clear();
    m_loop->RunFrame();
    TimeSpace* mainClock = mainSpace->Get<TimeSpace>();
    TimeSpace* uiClock = uiSpace->Get<TimeSpace>();
    EXPECT_EQ(mainClock->m_step, 0.0f);
    EXPECT_EQ(SystemLog(), (std::vector<std::string>{"ProbeSystem Update", "OtherProbeSystem Update"}));
    for (int frame = 2; frame <= 20; ++frame)
        m_loop->RunFrame();
    EXPECT_EQ(mainClock->m_frameCount, 20u);
    EXPECT_EQ(uiClock->m_frameCount, 20u);
    // Both clocks were stepped to the same reading.
    EXPECT_EQ(mainClock->m_lastCounter, uiClock->m_lastCounter);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"ProbeSystem", "OtherProbeSystem"}));
}

TEST_F(GameLoopTest, ASavedSystemFileReachesTheRunningSystemThroughTheWatcherBetweenFrames)
{
    m_loop->Start();
    ProbeSystem* probe = GetSystem<ProbeSystem>();
    ASSERT_NE(probe, nullptr);
    probe->m_count = 40;
    m_loop->RunFrame();

    WriteSystem("ProbeSystem", "speed = 6, count = 7,");
    EXPECT_TRUE(WindowTestSupport::PumpUntil([&] {
        m_loop->RunFrame();
        return probe->m_speed == 6.0f;
    }));
    EXPECT_EQ(probe->m_count, 40);
}

TEST_F(GameLoopTest, KeysMouseAndPadBecomeTheMainSpacesBoundMessagesAndRawMessagesGoOutAsRawInput)
{
    WriteSystems("Input");
    WriteSystem("Input", "");
    WritePrototype("MainSpace",
        "    ObjectSpace = { },\n    TimeSpace = { },\n    AnalyticsSpace = { },\n"
        "    InputSpace = { downBindings = [ ( \"W\", \"Project\" ), ( \"LeftClick\", \"Click\" ), "
        "( \"XBOX_A\", \"Jump\" ) ], mouseMsgs = [ Look ], },");
    // The pad is found when the input system is made.
    GamePadTestSupport::VirtualPad pad;
    m_loop->Start();
    Window* window = m_loop->GetWindow();
    if (!window->NativeHandle())
        GTEST_SKIP() << "no display";
    Engine* engine = m_loop->GetEngine();
    GameObject* mainSpace = Find("MainSpace");
    std::vector<std::string> heard;
    for (const char* name : {"Project", "Click", "Look"})
        engine->Listen(mainSpace, String::FromCString(name),
            VariantFunction::BindLambda([&heard, name](Object*, WindowEventInfo* info) {
                heard.push_back(std::string(name) + " " + std::to_string(info->key.id));
            }));
    engine->Listen(
        mainSpace, String::FromLiteral("Jump"), VariantFunction::BindLambda([&](Object*) { heard.push_back("Jump"); }));
    std::vector<u32> rawKeys;
    engine->Listen(engine, String::FromLiteral("RawInput"),
        VariantFunction::BindLambda([&](Object*, u32* message, u32* wParam, u32*) {
            if (*message == WindowMessage::KeyDown)
                rawKeys.push_back(*wParam);
        }));
    m_loop->RunFrame();
    // The start shows the main menu, which keeps the game's keys off until a game begins.
    EXPECT_FALSE(mainSpace->Get<InputSpace>()->IsActive());
    mainSpace->Get<InputSpace>()->SetActive(true);
    heard.clear();

    // The window is shown on a display other programs' windows come and go on: a focus change in
    // the frame of the press lets every key go, as it should, so the press is made again, after
    // its release, until a frame without one takes it.
    static int focusChanges = 0;
    window->AddMessageCallback({nullptr, [](void*, u32 message, WParam, LParam) {
                                    if (message == WindowMessage::SetFocus || message == WindowMessage::KillFocus)
                                        ++focusChanges;
                                }});
    using namespace WindowTestSupport;
    for (int attempt = 0; attempt < 50; ++attempt) {
        heard.clear();
        rawKeys.clear();
        const int changesBefore = focusChanges;
        Push(KeyEvent(window->NativeId(), SDL_SCANCODE_W, true));
        Push(ButtonEvent(window->NativeId(), SDL_BUTTON_LEFT, true, 700, 400));
        Push(MotionEvent(window->NativeId(), 710, 400, 10, 0));
        m_loop->RunFrame();
        if (focusChanges == changesBefore)
            break;
        Push(KeyEvent(window->NativeId(), SDL_SCANCODE_W, false));
        Push(ButtonEvent(window->NativeId(), SDL_BUTTON_LEFT, false, 710, 400));
        m_loop->RunFrame();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Project 87", "Click 0", "Look 0"}));
    EXPECT_EQ(rawKeys, std::vector<u32>{87});
    EXPECT_TRUE(GetSystem<Input>()->IsKeyDown('W'));

    if (pad.Attached()) {
        heard.clear();
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
        m_loop->RunFrame();
        EXPECT_EQ(heard, std::vector<std::string>{"Jump"});
    }
    EXPECT_EQ(Reports(), "");
}
