#include "Program/GameLoop.h"

#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "FileIO/FileWatcher.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "Graphics/Debug/Debug.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Input/Input.h"
#include "Platform/Clock.h"
#include "Platform/Window/DesktopCapture.h"
#include "Platform/Interrupt.h"
#include "Platform/Window/PumpMessages.h"
#include "Platform/Window/Window.h"
#include "Gameplay/Quit.h"
#include "Resource/ResourceReload.h"
#include "UI/DynamicPageTexture.h"
#include "UI/Menus/MainMenu.h"
#include "UI/ViewSizes.h"

namespace Orlavane {

namespace {

ViewSizes GraphicsViewSizes()
{
    ViewSizes sizes;
    Engine* engine = Engine::Instance();
    Graphics* graphics = engine ? engine->GetSystemManager()->FindSystem<Graphics>() : nullptr;
    sizes.deviceExists = GraphicsContext::IsDeviceReady();
    if (graphics) {
        sizes.window = graphics->GetWindowSize();
        sizes.backBuffer = graphics->GetBackBufferSize();
        sizes.viewport = graphics->GetViewportSize();
    }
    return sizes;
}

}

GameLoop::~GameLoop()
{
    if (m_engine && !m_engine->AreObjectsDestroyed()) {
        m_engine->GetObjectManager()->DestroyAll();
        m_engine->SetObjectsDestroyed();
    }
    delete m_watcher;
    m_watcher = nullptr;
    // The renderer's device draws through the window: the engine's systems and the device go
    // while it still exists.
    delete m_engine;
    m_engine = nullptr;
    // Pages made after this must not reach for the renderer that goes now.
    SetPageTextureMaker(nullptr);
    SetViewSizesSource(nullptr);
    GraphicsContext::Shutdown();
    delete m_window;
    m_window = nullptr;
}

void GameLoop::Start()
{
    m_engine = new Engine;
    Debug::s_hidden = true;
    CaptureDesktop(m_desktopImage);
    m_desktopSize = GetScreenSize();

    m_window = new Window(IVector2(1, 1), IVector2(-1, -1), StringRange(Window::DefaultTitle));
    m_window->SetSize(IVector2(1280, 720));
    m_window->SetFormat(WindowFormat::windowed);
    m_window->SetLockCursor(true);
    m_window->SetKeepCursorVisible(true);

    Engine::SetRunning(true);
    m_engine->Initialize();
    Graphics* graphics = m_engine->GetSystemManager()->FindSystem<Graphics>();
    if (graphics)
        graphics->SetWindow(m_window, m_window->NativeHandle());

    m_watcher = new FileWatcher(*m_window, Path(StringRange("./Resources/Default")), FileWatcher::ChangeLastWrite);
    m_window->AddEventCallback({m_engine->GetResourceManager(), &OnResourceFileChanged});

    m_engine->GetSystemManager()->InitializeAll();
    if (graphics) {
        graphics->SetDesktopImage(m_desktopImage, m_desktopSize);
        // The pages paint into the renderer's textures and lay out at its sizes.
        if (GraphicsContext::IsDeviceReady())
            SetPageTextureMaker(&MakeDynamicPageTexture);
        SetViewSizesSource(&GraphicsViewSizes);
    }

    // After the reload callback, so hot reload sees every event first.
    m_window->AddEventCallback({m_window, &OnWindowEvent});
    m_window->AddMessageCallback({nullptr, &OnWindowMessage});
    m_window->Show();

    String music = String::FromLiteral("BeginMusic");
    if (Messager* messager = GetMessager(m_engine))
        messager->Send(StringRange(EngineMessages::AudioEvent), music);
    ShowMainMenu();

    m_frequency = Clock::Frequency();
}

void GameLoop::RunFrame()
{
    RunFrameAt(Clock::Counter());
}

void GameLoop::RunFrameAt(u64 counter)
{
    m_counter = counter;
    Array<TimeSpace*>& clocks = m_engine->GetTimeSpaces();
    for (std::size_t i = 0; i < clocks.Size(); ++i)
        clocks[i]->Update(m_counter, m_frequency);
    m_engine->GetSystemManager()->Update();
    m_engine->GetObjectManager()->Update();
    PumpMessages();
    // Ctrl+C in the terminal ends the game as closing its window does.
    if (InterruptRequested())
        QuitProgram();
}

void GameLoop::Run()
{
    while (Engine::IsRunning())
        RunFrame();
}

void OnWindowEvent(void* userData, WindowEvent event, const WindowEventInfo& info)
{
    if (event == WindowEvent::closed && !Window::IsCloseSuppressed())
        QuitProgram();
    // A program may run without input (a benchmark, a tool): its window's events then go nowhere.
    Engine* engine = Engine::Instance();
    Input* input = engine ? engine->GetSystemManager()->FindSystem<Input>() : nullptr;
    Graphics* graphics = engine ? engine->GetSystemManager()->FindSystem<Graphics>() : nullptr;
    const bool sized =
        event == WindowEvent::maximized || event == WindowEvent::restored || event == WindowEvent::resizeEnd;
    if (graphics && userData && GraphicsContext::IsDeviceReady() && sized) {
        const IVector2 size = static_cast<Window*>(userData)->GetSize();
        graphics->SetResolution(size.x, size.y);
    }
    if (input)
        input->HandleWindowEvent(event, info);
}

void OnWindowMessage(void*, u32 message, WParam wParam, LParam lParam)
{
    Engine* engine = Engine::Instance();
    if (Input* input = engine ? engine->GetSystemManager()->FindSystem<Input>() : nullptr)
        input->HandleRawMessage(message, wParam, lParam);
}

}
