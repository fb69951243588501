#include "Engine/GameLoop.h"

#include "Engine/Engine.h"
#include "FileIO/FileWatcher.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "Input/Input.h"
#include "Platform/Clock.h"
#include "Platform/PumpMessages.h"
#include "Platform/Window.h"
#include "Resource/ResourceReload.h"
#include "UI/MainMenu.h"

namespace Orlavane {

GameLoop::~GameLoop()
{
    if (m_engine && !m_engine->AreObjectsDestroyed()) {
        m_engine->GetObjectManager()->DestroyAll();
        m_engine->SetObjectsDestroyed();
    }
    delete m_watcher;
    m_watcher = nullptr;
    delete m_window;
    m_window = nullptr;
    delete m_engine;
    m_engine = nullptr;
}

void GameLoop::Start()
{
    m_engine = new Engine;

    m_window = new Window(IVector2(1, 1), IVector2(-1, -1), StringRange(Window::DefaultTitle));
    m_window->SetSize(IVector2(1280, 720));
    m_window->SetFormat(WindowFormat::windowed);
    m_window->SetLockCursor(true);
    m_window->SetKeepCursorVisible(true);

    Engine::SetRunning(true);
    m_engine->Initialize();

    m_watcher = new FileWatcher(*m_window, Path(StringRange("./Resources/Default")), FileWatcher::ChangeLastWrite);
    m_window->AddEventCallback({m_engine->GetResourceManager(), &OnResourceFileChanged});

    m_engine->GetSystemManager()->InitializeAll();

    // After the reload callback, so hot reload sees every event first.
    m_window->AddEventCallback({nullptr, &OnWindowEvent});
    m_window->AddMessageCallback({nullptr, &OnWindowMessage});
    m_window->Show();

    String music = String::FromLiteral("BeginMusic");
    if (Messager* messager = GetMessager(m_engine))
        messager->Send(StringRange("AudioEvent"), music);
    ShowMainMenu();

    m_frequency = Clock::Frequency();
}

void GameLoop::RunFrame()
{
    m_counter = Clock::Counter();
    Array<TimeSpace*>& clocks = m_engine->GetTimeSpaces();
    for (std::size_t i = 0; i < clocks.Size(); ++i)
        clocks[i]->Update(m_counter, m_frequency);
    m_engine->GetSystemManager()->Update();
    m_engine->GetObjectManager()->Update();
    PumpMessages();
}

void GameLoop::Run()
{
    while (Engine::IsRunning())
        RunFrame();
}

void OnWindowEvent(void*, WindowEvent event, const WindowEventInfo& info)
{
    if (event == WindowEvent::closed && !Window::IsCloseSuppressed())
        Engine::Quit();
    if (Input* input = GetSystem<Input>())
        input->HandleWindowEvent(event, info);
}

void OnWindowMessage(void*, u32 message, WParam wParam, LParam lParam)
{
    if (Input* input = GetSystem<Input>())
        input->HandleRawMessage(message, wParam, lParam);
}

}
