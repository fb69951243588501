#pragma once
// The system that runs the headless browser once for the whole program. Every page lives in a
// Browser component; this system only starts the browser, notices its death and stops it. A
// browser that does not start or dies leaves the game running without pages.
#include "Engine/System.h"

#include <atomic>
#include <memory>

namespace Orlavane {

class DevToolsConnection;

class UI : public System {
public:
    LF_OBJECT(UI)

    // The longest wait for the browser's first answer.
    static constexpr int StartTimeoutMs = 10000;
    // How long the browser may take to close before it is killed.
    static constexpr int CloseGraceMs = 2000;
    // How long a shared level's preview and report may take to finish at shutdown.
    static constexpr unsigned FetchGraceMs = 2000;

    UI();
    ~UI() override;

    // Starts the browser; a failure reports "CEF initialization failed." once.
    void Initialize() override;
    // Reports the browser's death once.
    void Update() override;
    // Closes the browser, kills it when it lingers, reaps it and deletes its profile; then ends the
    // level-sharing fetches within a bound.
    void Shutdown() override;

    // Test runs share a loaded machine with other tests: from now on the browser gets a minute to
    // start and each page to open, and a frame ten seconds before it is taken as lost.
    static void UseLoadedMachineWaits();
    static constexpr int LoadedMachinePageWaitMs = 60000;
    static constexpr int LoadedMachineFrameWaitMs = 10000;

    // The running browser of the running UI system; null when there is none or it died.
    static std::shared_ptr<DevToolsConnection> Connection();
    // Main thread: reports a death not yet reported. Every page's update calls it too, so the
    // report comes in the frame the death is seen.
    static void CheckAlive();

private:
    std::shared_ptr<DevToolsConnection> m_connection;
    std::atomic<bool> m_died{false};
    bool m_deathReported = false;
};

LF_META_DECLARE(UI)

}
