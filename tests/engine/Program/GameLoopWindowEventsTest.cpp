// The main module's window-event callback on a real window: a close ends the program unless it
// is suppressed, and the renderer takes the window's size on a maximise, a restore or the end of
// a resize, once its device is up. Events are handed to the window's procedure as the platform
// layer hands them on.
#include "../Graphics/GraphicsSystemTestSupport.h"

#include "Meta/Variants/VariantFunction.h"
#include "Platform/Window/WindowMessage.h"
#include "Program/GameLoop.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace Orlavane;

namespace {

class GameLoopWindowEvents : public GraphicsSystemTest {
protected:
    GameLoopWindowEvents()
    {
        WriteSystems("Graphics, Input");
        WriteSystem("Input", "");
        m_window.AddEventCallback({&m_window, &OnWindowEvent});
    }
    ~GameLoopWindowEvents() override { Window::SetCloseSuppressed(false); }

    // The sizes the renderer sends with "WindowResized".
    void RecordResizes()
    {
        m_engine->Listen(m_engine.get(), String::FromLiteral("WindowResized"),
            VariantFunction::BindLambda([this](Object*, IVector2 size) { m_resized.push_back(size); }));
    }

    struct Message {
        const char* name;
        u32 id;
        WParam wParam;
        LParam lParam;
        // The size the renderer is given, if any.
        std::optional<IVector2> resized;
    };
    void Deliver(const std::vector<Message>& messages)
    {
        for (const Message& message : messages) {
            SCOPED_TRACE(message.name);
            m_resized.clear();
            m_window.HandleMessage(message.id, message.wParam, message.lParam);
            if (message.resized) {
                EXPECT_EQ(m_resized, std::vector<IVector2>{*message.resized});
                EXPECT_EQ(m_graphics->GetWindowSize(), *message.resized);
            } else {
                EXPECT_EQ(m_resized, std::vector<IVector2>{});
            }
        }
    }

    std::vector<IVector2> m_resized;
};

}

TEST_F(GameLoopWindowEvents, TheRendererTakesTheWindowsSizeOnMaximiseRestoreAndResizeEndOnceItsDeviceIsUp)
{
    using namespace WindowMessage;
    StartGraphics([&] {
        ASSERT_FALSE(GraphicsContext::IsDeviceReady());
        RecordResizes();
        // Before the device the sizes go nowhere.
        Deliver({
            {"restored", Size, SizeKind::Restored, MakeLParam(1000, 600), std::nullopt},
            {"maximised", Size, SizeKind::Maximized, MakeLParam(1100, 650), std::nullopt},
            {"resize end", ExitSizeMove, 0, 0, std::nullopt},
        });
    });
    ASSERT_TRUE(GraphicsContext::IsDeviceReady());
    EXPECT_EQ(m_graphics->GetWindowSize(), IVector2(WindowWidth, WindowHeight));

    Deliver({
        {"minimised", Size, SizeKind::Minimized, 0, std::nullopt},
        {"restored", Size, SizeKind::Restored, MakeLParam(1000, 600), IVector2(1000, 600)},
        {"resize begin", EnterSizeMove, 0, 0, std::nullopt},
        {"focus lost", Activate, ActivateKind::Inactive, 0, std::nullopt},
        {"resize end", ExitSizeMove, 0, 0, IVector2(1000, 600)},
        {"maximised", Size, SizeKind::Maximized, MakeLParam(1100, 650), IVector2(1100, 650)},
    });
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(1100, 650));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The first close while closing is suppressed reaches the input (which tells the game with
// "QuitGame") and lifts the suppression; the next close sends "QuitLevel" and ends the process with
// code 0 in the same call.
TEST_F(GameLoopWindowEvents, ASuppressedCloseIsDeliveredWithoutQuittingAndTheNextCloseQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Start();
    int quitGame = 0;
    m_engine->Listen(m_engine.get(), String::FromLiteral("QuitGame"),
        VariantFunction::BindLambda([&quitGame](Object*) { ++quitGame; }));
    m_engine->Listen(Find("MainSpace"), String::FromLiteral("QuitLevel"),
        VariantFunction::BindLambda([](Object*) { std::fprintf(stderr, "QuitLevel heard\n"); }));
    EXPECT_EXIT(
        {
            // The child ends inside the close, its fixture's folder never removed: it goes as the
            // process does.
            static std::filesystem::path childFolder;
            childFolder = m_dir.Path();
            std::at_quick_exit([] {
                std::error_code ignored;
                std::filesystem::remove_all(childFolder, ignored);
            });
            Engine::SetRunning(true);
            Window::SetCloseSuppressed(true);
            m_window.HandleMessage(WindowMessage::Close, 0, 0);
            if (Engine::IsRunning() && !Window::IsCloseSuppressed() && quitGame == 1)
                std::fprintf(stderr, "survived the suppressed close; ");
            m_window.HandleMessage(WindowMessage::Close, 0, 0);
            std::fprintf(stderr, "survived the second close\n");
        },
        testing::ExitedWithCode(0), "survived the suppressed close; QuitLevel heard");
}
