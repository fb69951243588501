#include "UI/Browser/PageSession.h"

#include "UI/Browser/Base64.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <mutex>

namespace Orlavane {

namespace {

std::mutex g_frameFilterLock; // guards g_frameFilter
PageSession::FrameAnswerFilter g_frameFilter;

std::string Text(const Json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::int64_t Count(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return 0;
    double value = found->get<double>();
    return value > 0 && value < 9.0e18 ? static_cast<std::int64_t>(value) : 0;
}

// The picture is read once and thrown away: the browser encodes it for speed, not for size.
Json ScreenshotParams()
{
    return Json{{"format", "png"}, {"optimizeForSpeed", true}};
}

// The browser reports damage when the frame drew something new; a still page's frames draw nothing.
bool Damaged(const Json& answer)
{
    auto result = answer.find("result");
    if (result == answer.end() || !result->is_object())
        return false;
    auto damage = result->find("hasDamage");
    return damage != result->end() && damage->is_boolean() && damage->get<bool>();
}

// The last answer of a frame: the slot is free again and reply hears the picture, if any.
void FinishFrame(DevToolsConnection& connection, std::uint64_t slot, const Json& received, bool pictureAsked,
    const PageSession::FrameReply& reply)
{
    PageSession::FrameAnswerFilter filter;
    {
        std::lock_guard<std::mutex> hold(g_frameFilterLock);
        filter = g_frameFilter;
    }
    Json filtered;
    if (filter) {
        filtered = received;
        if (!filter(filtered))
            return; // a lost answer keeps the frame slot, as the browser would
    }
    const Json& answer = filter ? filtered : received;
    connection.ReleaseFrameSlot(slot);
    auto result = answer.find("result");
    reply(
        pictureAsked, result != answer.end() && result->is_object() ? Text(*result, "screenshotData") : std::string());
}

// Runs on the connection's reader thread; holds nothing of the PageSession, which may be gone.
void HandleEvent(DevToolsConnection& connection, const std::string& session, PageEvents& events,
    const std::string& method, const Json& params)
{
    if (method == "Runtime.executionContextCreated") {
        const Json& context = params.contains("context") ? params["context"] : params;
        auto id = context.find("id");
        if (id == context.end() || !id->is_number_integer())
            return;
        bool isDefault = false;
        auto aux = context.find("auxData");
        if (aux != context.end() && aux->is_object()) {
            auto flag = aux->find("isDefault");
            isDefault = flag != aux->end() && flag->is_boolean() && flag->get<bool>();
        }
        events.OnContextCreated(id->get<int>(), Text(context, "origin"), isDefault);
    } else if (method == "Runtime.executionContextDestroyed") {
        auto id = params.find("executionContextId");
        if (id != params.end() && id->is_number_integer())
            events.OnContextDestroyed(id->get<int>());
    } else if (method == "Runtime.executionContextsCleared") {
        events.OnContextsCleared();
    } else if (method == "Runtime.bindingCalled") {
        auto id = params.find("executionContextId");
        if (id != params.end() && id->is_number_integer())
            events.OnBindingCalled(id->get<int>(), Text(params, "payload"));
    } else if (method == "Fetch.requestPaused") {
        auto request = params.find("request");
        std::string url = request != params.end() && request->is_object() ? Text(*request, "url") : std::string();
        events.OnRequestPaused(Text(params, "requestId"), url);
    } else if (method == "Page.frameNavigated") {
        auto frame = params.find("frame");
        if (frame != params.end() && frame->is_object() && !frame->contains("parentId"))
            events.OnMainFrameNavigated(Text(*frame, "loaderId"));
    } else if (method == "Page.loadEventFired") {
        events.OnLoaded();
    } else if (method == "Page.javascriptDialogOpening") {
        // A dialog blocks the page's scripts until it is answered; nobody is there to click.
        connection.Send("Page.handleJavaScriptDialog", Json{{"accept", true}}, session);
        events.OnDialog(Text(params, "message"));
    } else if (method == "Browser.downloadWillBegin" || method == "Page.downloadWillBegin") {
        events.OnDownloadBegin(Text(params, "guid"), Text(params, "url"), Text(params, "suggestedFilename"));
    } else if (method == "Browser.downloadProgress" || method == "Page.downloadProgress") {
        events.OnDownloadProgress(
            Text(params, "guid"), Text(params, "state"), Count(params, "receivedBytes"), Count(params, "totalBytes"));
    }
}

}

PageSession::PageSession(std::shared_ptr<DevToolsConnection> connection, std::shared_ptr<PageEvents> events)
    : m_connection(std::move(connection)), m_events(std::move(events))
{
}

PageSession::~PageSession()
{
    Close();
}

bool PageSession::Open(const Options& options, int timeoutMs, std::string& error)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&] {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::int64_t>(1, ms.count()));
    };
    Json result;
    if (!m_connection->Call("Target.createTarget",
            Json{{"url", "about:blank"}, {"enableBeginFrameControl", true}, {"width", options.width},
                {"height", options.height}},
            {}, result, left(), &error))
        return false;
    m_target = Text(result, "targetId");
    if (!m_connection->Call(
            "Target.attachToTarget", Json{{"targetId", m_target}, {"flatten", true}}, {}, result, left(), &error)) {
        m_connection->Send("Target.closeTarget", Json{{"targetId", m_target}});
        m_target.clear();
        return false;
    }
    std::string session = Text(result, "sessionId");
    std::shared_ptr<PageEvents> events = m_events;
    DevToolsConnection* connection = m_connection.get();
    m_connection->SetEventSink(session, [connection, session, events](const std::string& method, const Json& params) {
        HandleEvent(*connection, session, *events, method, params);
    });
    m_session = session;

    // The page's preparation in one round trip instead of one each: the browser takes a
    // session's commands in the order they came.
    Json patterns = Json::array();
    if (!options.interceptPrefix.empty())
        patterns.push_back(Json{{"urlPattern", options.interceptPrefix + "*"}, {"requestStage", "Request"}});
    std::vector<DevToolsConnection::Request> steps;
    steps.push_back({"Page.enable", Json::object(), m_session});
    if (!options.bindingName.empty())
        steps.push_back({"Runtime.addBinding", Json{{"name", options.bindingName}}, m_session});
    steps.push_back({"Runtime.enable", Json::object(), m_session});
    steps.push_back({"Fetch.enable", Json{{"patterns", patterns}}, m_session});
    steps.push_back({"Emulation.setDefaultBackgroundColorOverride",
        Json{{"color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}}, m_session});
    steps.push_back({"Emulation.setFocusEmulationEnabled", Json{{"enabled", true}}, m_session});
    if (!options.downloadFolder.empty())
        steps.push_back({"Browser.setDownloadBehavior",
            Json{{"behavior", "allowAndName"}, {"downloadPath", options.downloadFolder}, {"eventsEnabled", true}},
            std::string()});
    const std::size_t bootstrapStep = steps.size();
    if (!options.bootstrap.empty())
        steps.push_back({"Page.addScriptToEvaluateOnNewDocument", Json{{"source", options.bootstrap}}, m_session});
    std::vector<std::string> methods;
    for (const DevToolsConnection::Request& step : steps)
        methods.push_back(step.method);
    std::vector<Json> results;
    std::size_t failed = 0;
    if (!m_connection->CallAll(std::move(steps), results, left(), failed, &error)) {
        error =
            failed == bootstrapStep ? std::string("the bootstrap script was refused") : methods[failed] + ": " + error;
        Close();
        return false;
    }
    if (!options.bootstrap.empty()) {
        std::lock_guard<std::mutex> hold(m_bootstrap->lock);
        m_bootstrap->id = Text(results[bootstrapStep], "identifier");
    }
    return true;
}

void PageSession::ReplaceBootstrap(const std::string& source)
{
    std::shared_ptr<BootstrapScript> script = m_bootstrap;
    DevToolsConnection* connection = m_connection.get();
    std::string session = m_session;
    Command("Page.addScriptToEvaluateOnNewDocument", Json{{"source", source}},
        [script, connection, session](const Json& answer) {
            auto result = answer.find("result");
            if (result == answer.end() || !result->is_object())
                return; // the script before stays
            std::string previous;
            {
                std::lock_guard<std::mutex> hold(script->lock);
                previous = std::exchange(script->id, Text(*result, "identifier"));
            }
            // A document begun while both were in runs both; the later one only hands over its values.
            if (!previous.empty())
                connection->Send("Page.removeScriptToEvaluateOnNewDocument", Json{{"identifier", previous}}, session);
        });
}

void PageSession::Close()
{
    if (m_session.empty())
        return;
    m_connection->ForgetFrameAsker(reinterpret_cast<std::uintptr_t>(this));
    m_connection->RemoveEventSink(m_session);
    m_connection->Send("Target.closeTarget", Json{{"targetId", m_target}});
    m_session.clear();
    m_target.clear();
}

void PageSession::Command(const std::string& method, Json params, DevToolsConnection::Reply reply)
{
    if (m_session.empty()) {
        if (reply)
            reply(Json{{"error", {{"message", "page closed"}}}});
        return;
    }
    m_connection->Send(method, std::move(params), m_session, std::move(reply));
}

void PageSession::Navigate(const std::string& url, NavigateReply reply)
{
    Command("Page.navigate", Json{{"url", url}}, [reply](const Json& answer) {
        if (!reply)
            return;
        auto result = answer.find("result");
        if (result == answer.end() || !result->is_object()) {
            reply("net::ERR_FAILED", std::string());
            return;
        }
        // A navigation within the document, or one that became a download, has no loader.
        const std::string errorText = Text(*result, "errorText");
        reply(errorText, errorText.empty() ? Text(*result, "loaderId") : std::string());
    });
}

void PageSession::Reload(bool ignoreCache)
{
    Command("Page.reload", Json{{"ignoreCache", ignoreCache}});
}

void PageSession::SetSize(int width, int height)
{
    // The window keeps its first size: resizing it while a frame is on its way can lose that
    // frame's answer, and the browser then refuses every later frame of the page for good.
    Command("Emulation.setDeviceMetricsOverride",
        Json{{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

void PageSession::SetFrameAnswerFilter(FrameAnswerFilter filter)
{
    std::lock_guard<std::mutex> hold(g_frameFilterLock);
    g_frameFilter = std::move(filter);
}

bool PageSession::BeginFrame(FramePicture picture, FrameReply reply)
{
    if (m_session.empty())
        return false;
    std::uint64_t slot = m_connection->TakeFrameSlot(reinterpret_cast<std::uintptr_t>(this));
    if (slot == 0)
        return false;
    DevToolsConnection* connection = m_connection.get();
    const std::string session = m_session;
    Json params = Json::object();
    if (picture == FramePicture::always)
        params["screenshot"] = ScreenshotParams();
    Command("HeadlessExperimental.beginFrame", std::move(params),
        [reply, connection, session, slot, picture](const Json& drawn) {
            if (picture == FramePicture::always || !Damaged(drawn)) {
                FinishFrame(*connection, slot, drawn, picture == FramePicture::always, reply);
                return;
            }
            // Read back by a second frame that draws no new updates: its picture is exactly what this
            // one drew, and unlike a frame drawn and captured at once it leaves the next frame's
            // damage to that frame's own changes. It runs at a time of its own, and so steps the
            // page's animation frames once more: read back at the drawn frame's very time, a page
            // given new work meanwhile was left with a frame the browser never answered, and every
            // later frame of it refused as "Another frame is pending".
            connection->Send("HeadlessExperimental.beginFrame",
                Json{{"noDisplayUpdates", true}, {"screenshot", ScreenshotParams()}}, session,
                [reply, connection, slot](
                    const Json& captured) { FinishFrame(*connection, slot, captured, true, reply); });
        });
    return true;
}

void PageSession::Evaluate(int contextId, const std::string& expression)
{
    Command("Runtime.evaluate", Json{{"expression", expression}, {"contextId", contextId}});
}

void PageSession::EvaluateInPage(const std::string& expression, std::function<void()> done)
{
    DevToolsConnection::Reply reply;
    if (done)
        reply = [done](const Json&) { done(); };
    Command("Runtime.evaluate", Json{{"expression", expression}}, std::move(reply));
}

void PageSession::FulfillRequest(
    const std::string& requestId, int status, const std::string& mimeType, const std::string& body)
{
    Json headers = Json::array();
    if (!mimeType.empty())
        headers.push_back(Json{{"name", "Content-Type"}, {"value", mimeType}});
    Command("Fetch.fulfillRequest",
        Json{{"requestId", requestId}, {"responseCode", status}, {"responseHeaders", headers},
            {"body", Base64Encode(body)}});
}

void PageSession::FailRequest(const std::string& requestId, const std::string& reason)
{
    Command("Fetch.failRequest", Json{{"requestId", requestId}, {"errorReason", reason}});
}

void PageSession::ContinueRequest(const std::string& requestId)
{
    Command("Fetch.continueRequest", Json{{"requestId", requestId}});
}

void PageSession::CancelDownload(const std::string& guid)
{
    if (!m_session.empty())
        m_connection->Send("Browser.cancelDownload", Json{{"guid", guid}});
}

void PageSession::DispatchKey(const std::string& type, int windowsKeyCode, const std::string& key, int modifiers,
    const std::string& text, bool autoRepeat)
{
    // The key code is what the page's editing follows: Backspace, the caret keys, Ctrl+A.
    Json params{{"type", type}, {"windowsVirtualKeyCode", windowsKeyCode}, {"modifiers", modifiers}};
    if (autoRepeat)
        params["autoRepeat"] = true;
    if (!key.empty()) {
        params["key"] = key;
        // Without a code the page's keyCode stays 0.
        bool single = key.size() == 1;
        params["code"] = !single             ? key
            : key[0] >= '0' && key[0] <= '9' ? "Digit" + key
            : key == " "                     ? std::string("Space")
                                             : "Key" + std::string(1, char(key[0] - 32));
    }
    if (!text.empty())
        params["text"] = text;
    Command("Input.dispatchKeyEvent", std::move(params));
}

void PageSession::DispatchMouse(
    const std::string& type, int x, int y, const std::string& button, int clickCount, int modifiers, double deltaY)
{
    Json params{
        {"type", type}, {"x", x}, {"y", y}, {"button", button}, {"clickCount", clickCount}, {"modifiers", modifiers}};
    if (type == "mouseWheel") {
        params["deltaX"] = 0;
        params["deltaY"] = deltaY;
    }
    Command("Input.dispatchMouseEvent", std::move(params));
}

void PageSession::SetFocus(bool focused)
{
    Command("Emulation.setFocusEmulationEnabled", Json{{"enabled", focused}});
}

}
