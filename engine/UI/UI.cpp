#include "UI/UI.h"

#include "Containers/ReportError.h"
#include "Shared/OutputManager.h"
#include "UI/Browser.h"
#include "UI/Browser/DevToolsConnection.h"
#include "UI/DownloadedLevels.h"
#include "UI/LevelSharing.h"

#include <filesystem>

namespace Orlavane {

namespace {

UI* g_running = nullptr;
int g_startTimeoutMs = UI::StartTimeoutMs;

void RegisterUIMeta(MetaData* meta)
{
    RegisterSystemType<UI>(meta);
}

}

LF_META_DEFINE(UI, "UI", RegisterUIMeta)

void UI::UseLoadedMachineWaits()
{
    g_startTimeoutMs = LoadedMachinePageWaitMs;
    Browser::SetCreateTimeout(LoadedMachinePageWaitMs);
    DevToolsConnection::SetFrameSlotLost(LoadedMachineFrameWaitMs);
}

UI::UI() = default;

UI::~UI()
{
    Shutdown();
}

void UI::Initialize()
{
    auto connection = std::make_shared<DevToolsConnection>();
    std::string error;
    if (!connection->Start(ChromiumProcess::BinaryFromEnvironment(), g_startTimeoutMs, error)) {
        LF_ERROR("CEF initialization failed.");
        return;
    }
    // What an earlier run left of a download it never finished goes before the browser stages more.
    std::error_code ignored;
    std::filesystem::remove_all(DownloadedLevels::StagingFolder(), ignored);
    std::filesystem::create_directories(DownloadedLevels::StagingFolder(), ignored);
    connection->SetDeathHandler([this] { m_died = true; });
    m_connection = std::move(connection);
    m_died = false;
    m_deathReported = false;
    g_running = this;
}

void UI::Update()
{
    CheckAlive();
    // A slow machine rather than a fault, but a picture that lags is explained.
    if (int lost = m_connection ? m_connection->TakeLostFrames() : 0)
        if (OutputManager* output = OutputManager::Instance())
            output->Print("The browser left %d page frame(s) unanswered for %d ms; the next was asked for.", lost,
                m_connection->FrameSlotWaitMs());
}

void UI::Shutdown()
{
    if (g_running == this)
        g_running = nullptr;
    if (m_connection) {
        m_connection->Stop(CloseGraceMs);
        m_connection.reset();
        // A download the browser never finished stays as its partial file otherwise.
        std::error_code ignored;
        std::filesystem::remove_all(DownloadedLevels::StagingFolder(), ignored);
    }
    // No download can start any more; a level's preview and report get a moment to finish.
    LevelSharing::EndFetches(FetchGraceMs);
}

std::shared_ptr<DevToolsConnection> UI::Connection()
{
    if (!g_running || !g_running->m_connection || g_running->m_died)
        return nullptr;
    return g_running->m_connection;
}

void UI::CheckAlive()
{
    if (!g_running || !g_running->m_died || g_running->m_deathReported)
        return;
    g_running->m_deathReported = true;
    LF_ERROR("The browser process ended; the pages are closed and keep their last pictures.");
    // The child is gone: reap it and free the threads now rather than at shutdown.
    g_running->m_connection->Stop(0);
}

}
