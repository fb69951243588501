#include "UI/ClientHandler.h"

#include "UI/Browser.h"
#include "UI/Browser/Base64.h"
#include "UI/Browser/PageTrail.h"
#include "UI/LocalAddress.h"

#include <utility>

namespace Orlavane {

ClientHandler::ClientHandler(std::string trailName)
    : m_trailName(std::move(trailName)), m_decoder([this] { DecodeLoop(); })
{
}

ClientHandler::~ClientHandler()
{
    {
        std::lock_guard<std::mutex> hold(m_decodeLock);
        m_stopDecoding = true;
    }
    m_decodeReady.notify_all();
    m_decoder.join();
}

void ClientHandler::DecodeLoop()
{
    for (;;) {
        std::string base64;
        std::uint64_t request = 0;
        {
            std::unique_lock<std::mutex> hold(m_decodeLock);
            m_decodeReady.wait(hold, [this] { return m_stopDecoding || m_hasWaiting; });
            if (m_stopDecoding)
                return;
            base64.swap(m_waitingPng);
            request = m_waitingRequest;
            m_hasWaiting = false;
        }
        std::string png;
        std::string error;
        if (!Base64Decode(base64, png) || !m_frame.SetViewPng(png, error, request)) {
            ++m_badFrames;
            PageTrail::Line(
                m_trailName, "picture %llu undecodable: %s", static_cast<unsigned long long>(request), error.c_str());
            continue;
        }
        PageTrail::Line(m_trailName, "picture %llu decoded", static_cast<unsigned long long>(request));
        BrowserEvent event;
        event.kind = BrowserEvent::Kind::paint;
        m_queue.Push(std::move(event));
    }
}

void ClientHandler::OnContextCreated(int contextId, const std::string& origin, bool isMainWorld)
{
    bool local = isMainWorld && LocalAddress::IsLocal(origin);
    {
        std::lock_guard<std::mutex> hold(m_contextLock);
        m_localContexts[contextId] = local;
    }
    ++m_contextCount;
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::contextCreated;
    event.contextId = contextId;
    event.flag = local;
    m_queue.Push(std::move(event));
}

void ClientHandler::OnContextDestroyed(int contextId)
{
    {
        std::lock_guard<std::mutex> hold(m_contextLock);
        if (m_localContexts.erase(contextId) == 0)
            return;
    }
    --m_contextCount;
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::contextDestroyed;
    event.contextId = contextId;
    m_queue.Push(std::move(event));
}

void ClientHandler::OnContextsCleared()
{
    std::map<int, bool> gone;
    {
        std::lock_guard<std::mutex> hold(m_contextLock);
        gone.swap(m_localContexts);
    }
    for (const auto& entry : gone) {
        --m_contextCount;
        BrowserEvent event;
        event.kind = BrowserEvent::Kind::contextDestroyed;
        event.contextId = entry.first;
        m_queue.Push(std::move(event));
    }
}

void ClientHandler::OnBindingCalled(int contextId, const std::string& payload)
{
    {
        std::lock_guard<std::mutex> hold(m_contextLock);
        auto found = m_localContexts.find(contextId);
        // Remote pages have no bridge, whatever they find to call.
        if (found == m_localContexts.end() || !found->second)
            return;
    }
    BrowserEvent event;
    event.contextId = contextId;
    if (payload.size() > MaxBindingBytes) {
        event.kind = BrowserEvent::Kind::refusedBinding;
        event.text = "a call of " + std::to_string(payload.size()) + " bytes, more than 1 MiB";
    } else {
        event.kind = BrowserEvent::Kind::binding;
        event.text = payload;
    }
    m_queue.Push(std::move(event));
}

void ClientHandler::OnRequestPaused(const std::string& requestId, const std::string& url)
{
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::request;
    event.id = requestId;
    event.text = url;
    m_queue.Push(std::move(event));
}

void ClientHandler::OnDialog(const std::string& message)
{
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::dialog;
    event.text = message;
    m_queue.Push(std::move(event));
}

void ClientHandler::OnMainFrameNavigated(const std::string& loaderId)
{
    PageTrail::Line(m_trailName, "document of loader %s committed", loaderId.c_str());
    m_mainLoader = loaderId;
}

void ClientHandler::OnLoaded()
{
    PageTrail::Line(m_trailName, "load event of loader %s", m_mainLoader.c_str());
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::loaded;
    event.text = m_mainLoader;
    m_queue.Push(std::move(event));
}

void ClientHandler::OnDownloadBegin(const std::string& guid, const std::string& url, const std::string& suggestedName)
{
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::downloadBegin;
    event.id = guid;
    event.url = url;
    event.text = suggestedName;
    m_queue.Push(std::move(event));
}

void ClientHandler::OnDownloadProgress(
    const std::string& guid, const std::string& state, std::int64_t received, std::int64_t total)
{
    // A download still running matters only once it is past the largest level kept: it is then
    // stopped rather than left to fill the disk.
    if (state == "inProgress" && received <= Browser::MaxDownloadBytes && total <= Browser::MaxDownloadBytes)
        return;
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::downloadProgress;
    event.id = guid;
    event.text = state;
    event.received = received;
    event.total = total;
    m_queue.Push(std::move(event));
}

bool ClientHandler::StartFrameRequest(std::uint64_t& request)
{
    request = m_frameRequest.Take();
    // A frame given up on may have drawn a change whose picture never came.
    if (int lost = m_frameRequest.TakeLost(); lost > 0) {
        PageTrail::Line(m_trailName, "%d frame(s) given up on", lost);
        m_needPicture = true;
    }
    return request != 0;
}

void ClientHandler::CancelFrameRequest(std::uint64_t request)
{
    m_frameRequest.Release(request);
}

bool ClientHandler::IsFrameAwaited() const
{
    return m_frameRequest.IsHeld();
}

void ClientHandler::OnFrame(std::uint64_t request, bool pictureAsked, const std::string& pngBase64)
{
    CancelFrameRequest(request);
    if (!pictureAsked) {
        ++m_stillAnswers;
        return;
    }
    const int still = std::exchange(m_stillAnswers, 0);
    const auto number = static_cast<unsigned long long>(request);
    // The browser may fail to capture a picture; it captures one whenever asked once the page has
    // drawn, so the next frame asks again.
    if (pngBase64.empty()) {
        PageTrail::Line(m_trailName, "frame %llu came without its picture (%d still before)", number, still);
        m_needPicture = true;
        return;
    }
    m_needPicture = false;
    if (m_forgetPicture.exchange(false))
        m_lastPicture.clear();
    // The same picture again: the last paint stays.
    if (pngBase64 == m_lastPicture) {
        PageTrail::Line(m_trailName, "frame %llu brought the last picture again (%d still before)", number, still);
        return;
    }
    PageTrail::Line(m_trailName, "frame %llu brought a picture (%d still before)", number, still);
    m_lastPicture = pngBase64;
    {
        std::lock_guard<std::mutex> hold(m_decodeLock);
        m_waitingPng = pngBase64;
        m_waitingRequest = request;
        m_hasWaiting = true;
    }
    m_decodeReady.notify_one();
}

void ClientHandler::OnLoadFailed(const std::string& url, const std::string& errorText, bool alerted)
{
    BrowserEvent event;
    event.flag = alerted;
    event.kind = BrowserEvent::Kind::loadFailed;
    event.url = url;
    event.text = errorText;
    m_queue.Push(std::move(event));
}

void ClientHandler::OnNavigationEnded(std::uint64_t navigation)
{
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::navigationEnded;
    event.received = static_cast<std::int64_t>(navigation);
    m_queue.Push(std::move(event));
}

void ClientHandler::OnNavigationStarted(std::uint64_t navigation, const std::string& loaderId)
{
    BrowserEvent event;
    event.kind = BrowserEvent::Kind::navigationStarted;
    event.received = static_cast<std::int64_t>(navigation);
    event.text = loaderId;
    m_queue.Push(std::move(event));
}

void ClientHandler::AskPictureAgain()
{
    m_forgetPicture = true;
    m_needPicture = true;
}

}
