#pragma once
// One connection to the headless browser over its debugging pipe. The reader thread is the
// browser side's own thread: it parses every message, answers replies and hands events to the
// sink of their session; every sink and reply callback runs there and nowhere else. The writer
// thread alone writes the command pipe. Commands may be sent from any thread; Call waits for the
// answer and must never run on the reader thread.
#include <nlohmann/json.hpp>

#include "UI/Browser/ChromiumProcess.h"
#include "UI/Browser/FrameClaim.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orlavane {

using Json = nlohmann::json;

class DevToolsConnection {
public:
    // The whole answer message: it holds "result" or "error" (a made-up error when the browser
    // died before answering).
    using Reply = std::function<void(const Json& answer)>;
    using EventSink = std::function<void(const std::string& method, const Json& params)>;

    // The least major version whose protocol we speak.
    static constexpr int MinimumMajorVersion = 120;
    // Nesting refused in a message from the pipe.
    static constexpr std::size_t MaxMessageDepth = 128;

    DevToolsConnection() = default;
    ~DevToolsConnection();
    DevToolsConnection(const DevToolsConnection&) = delete;
    DevToolsConnection& operator=(const DevToolsConnection&) = delete;

    // Starts binary and asks for its version within timeoutMs. False with the reason when it did
    // not start, did not answer in time or is older than MinimumMajorVersion; the child is gone then.
    bool Start(const std::string& binary, int timeoutMs, std::string& error, bool beginFrameControl = true);
    // Asks the browser to close, kills it after graceMs, joins both threads, reaps the child.
    void Stop(int graceMs = 2000);

    // Queues a command; reply (if any) is called on the reader thread. Returns its id, or 0 when the
    // connection is down (reply is then called at once with an error, on this thread).
    int Send(const std::string& method, Json params, const std::string& session = {}, Reply reply = {});
    // Sends and waits up to timeoutMs. True with the result; false with the error text.
    bool Call(const std::string& method, Json params, const std::string& session, Json& result, int timeoutMs,
        std::string* error = nullptr);
    struct Request {
        std::string method;
        Json params;
        std::string session;
    };
    // Sends every request at once and waits up to timeoutMs for all their answers: the browser runs
    // a session's commands in the order they came, so the requests take effect as if each had waited
    // for the one before, for one round trip instead of one each. True with the results in order;
    // false with the index of the first request that failed or went unanswered, and its error text.
    bool CallAll(std::vector<Request> requests, std::vector<Json>& results, int timeoutMs, std::size_t& failed,
        std::string* error = nullptr);

    // Events of session ("" for the browser's own) go to sink until it is removed. A sink being
    // called while it is removed finishes that call; it is not called again afterwards.
    void SetEventSink(const std::string& session, EventSink sink);
    void RemoveEventSink(const std::string& session);
    // Called once, on the reader thread, when the pipe closes or breaks without Stop.
    void SetDeathHandler(std::function<void()> handler);

    // One begin-frame may be in flight per browser: its GPU process dies of overlapping ones, even
    // for different pages. TakeFrameSlot gives the slot's new holder, 0 while another frame is
    // awaited; one awaited for FrameSlotLostMs (or what SetFrameSlotLost gave before the connection
    // was made) is taken as lost. Only its holder frees the slot, so the late answer of a frame
    // taken as lost leaves the newer frame awaited. Pages take turns (asker tells them apart); a
    // closed page forgets its turn. Any thread.
    static constexpr int FrameSlotLostMs = 1000;
    // The wait is on the wall clock: tests on a loaded machine give a longer one. Main thread.
    static void SetFrameSlotLost(int ms);
    static int GetFrameSlotLost();
    std::uint64_t TakeFrameSlot(std::uintptr_t asker) { return m_frameSlot.Take(asker); }
    void ReleaseFrameSlot(std::uint64_t holder) { m_frameSlot.Release(holder); }
    void ForgetFrameAsker(std::uintptr_t asker) { m_frameSlot.Forget(asker); }
    // Frames taken as lost since the last call.
    int TakeLostFrames() { return m_frameSlot.TakeLost(); }
    // How long this connection awaits a frame before taking it as lost.
    int FrameSlotWaitMs() const { return m_frameSlot.WaitMs(); }
    // For tests: the frame awaited now counts as awaited for that long already.
    void LetFrameSlotWaitPass() { m_frameSlot.LetHeldWaitPass(); }

    bool IsAlive() const { return m_alive.load(); }
    pid_t Pid() const { return m_process.Pid(); }
    // Product text of the browser ("HeadlessChrome/156.0...").
    const std::string& Product() const { return m_product; }

    // The major version in a product text, 0 when there is none.
    static int MajorVersion(const std::string& product);

private:
    void ReadLoop();
    void WriteLoop();
    void Dispatch(const std::string& frame);
    void FailPending();
    void MarkDead();

    ChromiumProcess m_process;
    std::thread m_reader;
    std::thread m_writer;
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_readerQuit{false};
    FrameClaim m_frameSlot{GetFrameSlotLost()};
    std::string m_product;

    std::mutex m_writeLock; // guards m_outgoing, m_writerDone
    std::condition_variable m_writeReady;
    std::deque<std::string> m_outgoing;
    bool m_writerDone = false;

    std::mutex m_lock; // guards the maps, m_nextId, m_deathHandler
    std::map<int, Reply> m_pending;
    std::map<std::string, std::shared_ptr<EventSink>> m_sinks;
    std::function<void()> m_deathHandler;
    int m_nextId = 1;
};

}
