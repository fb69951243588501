#pragma once
// The browser side of one page: it hears the page's session on the browser's thread, keeps the
// page's script contexts and painted frames, and hands everything the engine must act on to the
// main thread through the event queue. Shared between the Browser and the session's event sink,
// so it outlives whichever lets go first.
#include "UI/Browser/PageEvents.h"
#include "UI/BrowserEventQueue.h"
#include "UI/PageFrame.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace Orlavane {

class ClientHandler : public PageEvents {
public:
    // Starts the frame decoder; it ends with the handler.
    ClientHandler();
    ~ClientHandler() override;
    ClientHandler(const ClientHandler&) = delete;
    ClientHandler& operator=(const ClientHandler&) = delete;

    // A bridge call larger than this is refused where it arrives.
    static constexpr std::size_t MaxBindingBytes = 1u << 20;

    void OnContextCreated(int contextId, const std::string& origin, bool isMainWorld) override;
    void OnContextDestroyed(int contextId) override;
    void OnContextsCleared() override;
    void OnBindingCalled(int contextId, const std::string& payload) override;
    void OnRequestPaused(const std::string& requestId, const std::string& url) override;
    void OnDialog(const std::string& message) override;
    void OnDownloadBegin(const std::string& guid, const std::string& url, const std::string& suggestedName) override;
    void OnDownloadProgress(const std::string& guid, const std::string& state, std::int64_t received,
                            std::int64_t total) override;

    // Browser side: the answer to a begin-frame request.
    void OnFrame(bool hasDamage, const std::string& pngBase64);
    // Browser side: a navigation that failed with errorText; alerted once its alert was answered.
    void OnLoadFailed(const std::string& url, const std::string& errorText, bool alerted);

    BrowserEventQueue& Queue() { return m_queue; }
    PageFrame& Frame() { return m_frame; }
    // Script contexts alive now, local or not.
    int ContextCount() const { return m_contextCount.load(); }
    // Whether a begin-frame request is waiting for its answer; set by the main thread.
    std::atomic<bool> m_framePending{false};
    // Frames refused as undecodable since the start, and the last reason.
    std::atomic<int> m_badFrames{0};

private:
    // Decodes the newest waiting frame, so the browser side's thread never waits on a decode and
    // frames that came while one was decoded are skipped.
    void DecodeLoop();

    std::mutex m_decodeLock; // guards m_waitingPng, m_hasWaiting, m_stopDecoding
    std::condition_variable m_decodeReady;
    std::string m_waitingPng;
    bool m_hasWaiting = false;
    bool m_stopDecoding = false;
    std::thread m_decoder;

    BrowserEventQueue m_queue;
    PageFrame m_frame;
    std::mutex m_contextLock; // guards m_localContexts
    std::map<int, bool> m_localContexts;
    std::atomic<int> m_contextCount{0};
};

}
