#pragma once
// The browser side of one page: it hears the page's session on the browser's thread, keeps the
// page's script contexts and painted frames, and hands everything the engine must act on to the
// main thread through the event queue. Shared between the Browser and the session's event sink,
// so it outlives whichever lets go first.
#include "UI/Browser/FrameClaim.h"
#include "UI/Browser/PageEvents.h"
#include "UI/BrowserEventQueue.h"
#include "UI/PageFrame.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Orlavane {

class ClientHandler : public PageEvents {
public:
    // Starts the frame decoder; it ends with the handler. trailName names the page in the page
    // trail (PageTrail).
    explicit ClientHandler(std::string trailName = {});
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
    void OnMainFrameNavigated(const std::string& loaderId) override;
    void OnLoaded() override;
    void OnDownloadBegin(const std::string& guid, const std::string& url, const std::string& suggestedName) override;
    void OnDownloadProgress(
        const std::string& guid, const std::string& state, std::int64_t received, std::int64_t total) override;

    // How long an asked frame may go unanswered before it is taken as lost and asked again; longer
    // than the connection gives another page's frame, so other pages give up on a slow answer
    // first. An answer that comes after all still shows its picture.
    static constexpr int FrameAnswerWaitMs = 2000;

    // Main thread: true, with the number of a new frame request that is awaited from now on, when
    // no frame is awaited or the awaited one went unanswered for FrameAnswerWaitMs; false while
    // the awaited one may still come.
    bool StartFrameRequest(std::uint64_t& request);
    // Main thread: the request was not sent after all.
    void CancelFrameRequest(std::uint64_t request);
    // Main thread: whether the frame about to be asked for must bring its picture even if it changes
    // nothing: until the first picture came, and after a picture asked for did not come (its answer
    // left it out, or never came). Otherwise a frame brings its picture when it changed the page.
    bool NeedsPicture() const { return m_needPicture; }
    // Browser side: the answer to request, pictureAsked when it was asked with its picture. A
    // picture is shown when it differs from the last one received; only the awaited request's
    // answer ends the wait, so a late answer to a request given up on leaves the newer one awaited.
    void OnFrame(std::uint64_t request, bool pictureAsked, const std::string& pngBase64);
    bool IsFrameAwaited() const;
    // Main thread: the number of the last frame request, 0 before the first.
    std::uint64_t LastFrameRequest() const { return m_frameRequest.LastTaken(); }
    // Browser side: a navigation that failed with errorText; alerted once its alert was answered.
    void OnLoadFailed(const std::string& url, const std::string& errorText, bool alerted);
    // Browser side: the engine's navigation number navigation brought no new document.
    void OnNavigationEnded(std::uint64_t navigation);
    // Browser side: the engine's navigation number navigation brings the document of loaderId.
    void OnNavigationStarted(std::uint64_t navigation, const std::string& loaderId);
    // Main thread: the next picture is shown even when it is like the last one, which is no longer
    // on the screen.
    void ForgetPicture() { m_forgetPicture = true; }
    // Main thread: as ForgetPicture, and the next frame brings its picture.
    void AskPictureAgain();

    BrowserEventQueue& Queue() { return m_queue; }
    PageFrame& Frame() { return m_frame; }
    // Script contexts alive now, local or not.
    int ContextCount() const { return m_contextCount.load(); }
    // Frames refused as undecodable since the start, and the last reason.
    std::atomic<int> m_badFrames{0};

private:
    // Decodes the newest waiting frame, so the browser side's thread never waits on a decode and
    // frames that came while one was decoded are skipped.
    void DecodeLoop();

    FrameClaim m_frameRequest{FrameAnswerWaitMs};
    std::atomic<bool> m_needPicture{true};
    // The browser side's alone: the last picture received, as it came, and the main frame's
    // document's loader.
    std::string m_lastPicture;
    std::string m_mainLoader;
    // The last picture is forgotten by the next answer.
    std::atomic<bool> m_forgetPicture{false};
    const std::string m_trailName;
    // The browser side's alone: frames answered without a picture since the trail's last answer.
    int m_stillAnswers = 0;

    std::mutex m_decodeLock; // guards m_waitingPng, m_waitingRequest, m_hasWaiting, m_stopDecoding
    std::condition_variable m_decodeReady;
    std::string m_waitingPng;
    std::uint64_t m_waitingRequest = 0;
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
