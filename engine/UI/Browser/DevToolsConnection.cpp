#include "UI/Browser/DevToolsConnection.h"

#include "UI/Browser/JsonDepth.h"
#include "UI/Browser/PipeFrames.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace Orlavane {

namespace {

int s_frameSlotLostMs = DevToolsConnection::FrameSlotLostMs;

Json DeadAnswer()
{
    return Json{{"error", {{"code", -32000}, {"message", "browser is gone"}}}};
}

}

void DevToolsConnection::SetFrameSlotLost(int ms)
{
    s_frameSlotLostMs = ms;
}

int DevToolsConnection::GetFrameSlotLost()
{
    return s_frameSlotLostMs;
}

DevToolsConnection::~DevToolsConnection()
{
    Stop(0);
}

int DevToolsConnection::MajorVersion(const std::string& product)
{
    std::size_t slash = product.find('/');
    if (slash == std::string::npos)
        return 0;
    int major = 0;
    for (std::size_t i = slash + 1; i < product.size() && product[i] >= '0' && product[i] <= '9'; ++i) {
        major = major * 10 + (product[i] - '0');
        if (major > 100000)
            return 0;
    }
    return major;
}

bool DevToolsConnection::Start(const std::string& binary, int timeoutMs, std::string& error, bool beginFrameControl)
{
    // A child that dies while we write must not kill the game with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (!m_process.Start(binary, error, beginFrameControl))
        return false;
    m_alive = true;
    m_stopping = false;
    m_readerQuit = false;
    m_writerDone = false;
    m_reader = std::thread([this] { ReadLoop(); });
    m_writer = std::thread([this] { WriteLoop(); });

    Json result;
    if (!Call("Browser.getVersion", Json::object(), {}, result, timeoutMs, &error)) {
        error = "no answer to Browser.getVersion: " + error;
        Stop(0);
        return false;
    }
    m_product = result.value("product", std::string());
    int major = MajorVersion(m_product);
    if (major < MinimumMajorVersion) {
        error = "browser too old or unknown: \"" + m_product + "\"";
        Stop(0);
        return false;
    }
    return true;
}

void DevToolsConnection::Stop(int graceMs)
{
    if (!m_reader.joinable() && !m_writer.joinable()) {
        m_process.Stop(0);
        m_process.Release();
        return;
    }
    m_stopping = true;
    if (m_alive && graceMs > 0)
        Send("Browser.close", Json::object());
    {
        std::lock_guard<std::mutex> hold(m_writeLock);
        m_writerDone = true;
    }
    m_writeReady.notify_all();
    // A dead child also frees a writer blocked on a full pipe.
    m_process.Stop(graceMs);
    m_readerQuit = true;
    if (m_writer.joinable())
        m_writer.join();
    if (m_reader.joinable())
        m_reader.join();
    m_process.Release();
    m_alive = false;
    FailPending();
}

int DevToolsConnection::Send(const std::string& method, Json params, const std::string& session, Reply reply)
{
    Json message{{"method", method}, {"params", std::move(params)}};
    if (!session.empty())
        message["sessionId"] = session;
    int id;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_alive) {
            id = 0;
        } else {
            id = m_nextId++;
            if (reply)
                m_pending.emplace(id, std::move(reply));
        }
    }
    if (id == 0) {
        if (reply)
            reply(DeadAnswer());
        return 0;
    }
    message["id"] = id;
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    {
        std::lock_guard<std::mutex> hold(m_writeLock);
        m_outgoing.push_back(std::move(text));
    }
    m_writeReady.notify_one();
    return id;
}

bool DevToolsConnection::Call(
    const std::string& method, Json params, const std::string& session, Json& result, int timeoutMs, std::string* error)
{
    std::vector<Request> requests;
    requests.push_back(Request{method, std::move(params), session});
    std::vector<Json> results;
    std::size_t failed = 0;
    if (!CallAll(std::move(requests), results, timeoutMs, failed, error))
        return false;
    result = std::move(results[0]);
    return true;
}

bool DevToolsConnection::CallAll(
    std::vector<Request> requests, std::vector<Json>& results, int timeoutMs, std::size_t& failed, std::string* error)
{
    struct Waiter {
        std::mutex lock;
        std::condition_variable done;
        std::size_t unanswered = 0;
        std::vector<Json> answers;
        std::vector<bool> answered;
    };
    auto waiter = std::make_shared<Waiter>();
    waiter->unanswered = requests.size();
    waiter->answers.resize(requests.size());
    waiter->answered.resize(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Send(requests[i].method, std::move(requests[i].params), requests[i].session, [waiter, i](const Json& answer) {
            std::lock_guard<std::mutex> hold(waiter->lock);
            waiter->answers[i] = answer;
            waiter->answered[i] = true;
            if (--waiter->unanswered == 0)
                waiter->done.notify_all();
        });
    }
    std::unique_lock<std::mutex> hold(waiter->lock);
    waiter->done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return waiter->unanswered == 0; });
    results.clear();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        failed = i;
        if (!waiter->answered[i]) {
            if (error)
                *error = requests[i].method + " timed out";
            return false;
        }
        const Json& answer = waiter->answers[i];
        if (answer.contains("error") || !answer.contains("result")) {
            if (error) {
                const Json& problem = answer.contains("error") ? answer["error"] : answer;
                *error = problem.is_object() ? problem.value("message", std::string("error")) : std::string("error");
            }
            return false;
        }
        results.push_back(answer["result"]);
    }
    return true;
}

void DevToolsConnection::SetEventSink(const std::string& session, EventSink sink)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sinks[session] = std::make_shared<EventSink>(std::move(sink));
}

void DevToolsConnection::RemoveEventSink(const std::string& session)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sinks.erase(session);
}

void DevToolsConnection::SetDeathHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_deathHandler = std::move(handler);
}

void DevToolsConnection::WriteLoop()
{
    for (;;) {
        std::string text;
        {
            std::unique_lock<std::mutex> hold(m_writeLock);
            m_writeReady.wait(hold, [this] { return m_writerDone || !m_outgoing.empty(); });
            if (m_outgoing.empty())
                return;
            text = std::move(m_outgoing.front());
            m_outgoing.pop_front();
        }
        text.push_back('\0');
        const char* bytes = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            ssize_t written = write(m_process.CommandFd(), bytes, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                // The reader sees the same death; drop the rest.
                std::lock_guard<std::mutex> hold(m_writeLock);
                m_outgoing.clear();
                break;
            }
            bytes += written;
            left -= static_cast<std::size_t>(written);
        }
    }
}

void DevToolsConnection::ReadLoop()
{
    PipeFrames frames;
    std::vector<std::string> ready;
    std::vector<char> buffer(1 << 16);
    // The browser's helpers keep the answer pipe open after it died, and a launcher script's
    // browser keeps it busy after the script died: look at the child itself every period too,
    // however much arrives.
    constexpr auto CheckPeriod = std::chrono::milliseconds(100);
    auto nextCheck = std::chrono::steady_clock::now() + CheckPeriod;
    while (!m_readerQuit) {
        pollfd wait{m_process.AnswerFd(), POLLIN, 0};
        int polled = poll(&wait, 1, static_cast<int>(CheckPeriod.count()));
        auto now = std::chrono::steady_clock::now();
        if (polled == 0 || now >= nextCheck) {
            nextCheck = now + CheckPeriod;
            if (m_process.HasEnded())
                break;
        }
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        if (polled < 0)
            break;
        ssize_t got = read(m_process.AnswerFd(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (!frames.Feed(buffer.data(), static_cast<std::size_t>(got), ready))
            break;
        for (const std::string& frame : ready)
            Dispatch(frame);
        ready.clear();
    }
    MarkDead();
}

void DevToolsConnection::Dispatch(const std::string& frame)
{
    if (!JsonDepthAtMost(frame, MaxMessageDepth))
        return;
    Json message = Json::parse(frame, nullptr, false);
    if (!message.is_object())
        return;
    auto id = message.find("id");
    if (id != message.end()) {
        if (!id->is_number_integer())
            return;
        Reply reply;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto found = m_pending.find(id->get<int>());
            if (found == m_pending.end())
                return;
            reply = std::move(found->second);
            m_pending.erase(found);
        }
        reply(message);
        return;
    }
    auto method = message.find("method");
    if (method == message.end() || !method->is_string())
        return;
    std::string session;
    auto sessionId = message.find("sessionId");
    if (sessionId != message.end() && sessionId->is_string())
        session = sessionId->get<std::string>();
    std::shared_ptr<EventSink> sink;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_sinks.find(session);
        if (found == m_sinks.end())
            return;
        sink = found->second;
    }
    static const Json noParams = Json::object();
    auto params = message.find("params");
    (*sink)(method->get<std::string>(), params != message.end() && params->is_object() ? *params : noParams);
}

void DevToolsConnection::FailPending()
{
    std::map<int, Reply> pending;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        pending.swap(m_pending);
    }
    for (auto& entry : pending)
        entry.second(DeadAnswer());
}

void DevToolsConnection::MarkDead()
{
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_alive = false;
        if (!m_stopping)
            handler = std::move(m_deathHandler);
        m_deathHandler = nullptr;
    }
    FailPending();
    if (handler)
        handler();
}

}
