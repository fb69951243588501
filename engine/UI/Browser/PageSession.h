#pragma once
// One page of the headless browser: a target with begin-frame control, attached as a flattened
// session, whose events go to a PageEvents. Every operation only queues commands, except Open,
// which waits for the page to exist. Operations on a closed page or a dead browser do nothing.
#include "UI/Browser/DevToolsConnection.h"
#include "UI/Browser/PageEvents.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Orlavane {

class PageSession {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        // The binding the bootstrap script captures and hides; added to every context.
        std::string bindingName;
        // Runs before any script of every new document.
        std::string bootstrap;
        // Requests whose address starts with this are paused for OnRequestPaused.
        std::string interceptPrefix;
        // Downloads land here under their guid.
        std::string downloadFolder;
    };
    // What a frame brings back besides being drawn. Reading a picture back and encoding it costs the
    // browser far more than drawing, and its main thread, which carries the page's bridge calls too,
    // waits meanwhile: a frame that changed nothing needs none.
    enum class FramePicture {
        // Drawn and captured at once: the first pictures, and one asked for again. The browser then
        // reports the next frame damaged whatever it draws.
        always,
        // Drawn, and captured as drawn when the drawing changed what the page shows.
        ifChanged,
    };
    // Whether a picture was asked for, and its PNG bytes in base64, empty when none was or the
    // browser failed to capture one.
    using FrameReply = std::function<void(bool pictureAsked, const std::string& pngBase64)>;
    // Empty on success, else the browser's error text ("net::ERR_CONNECTION_REFUSED"); and the
    // loader of the new document on its way, empty when none is.
    using NavigateReply = std::function<void(const std::string& errorText, const std::string& loaderId)>;

    PageSession(std::shared_ptr<DevToolsConnection> connection, std::shared_ptr<PageEvents> events);
    ~PageSession();
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    // Creates and prepares the page within timeoutMs. False with the reason otherwise.
    bool Open(const Options& options, int timeoutMs, std::string& error);
    // Closes the page; its events stop.
    void Close();
    bool IsOpen() const { return !m_session.empty(); }

    // Main thread: the script new documents run first becomes source once the browser has it; the
    // one before stays until then, so no document begins without the bridge. Not awaited: the
    // browser may hold its answer until this thread has served the page's paused requests.
    void ReplaceBootstrap(const std::string& source);

    void Navigate(const std::string& url, NavigateReply reply);
    void Reload(bool ignoreCache);
    // Lays the page out and paints its pictures at width × height; the window the page opened in
    // keeps its size.
    void SetSize(int width, int height);
    // Asks for one frame, with its picture as picture says; reply runs on the browser side's thread.
    // False, with nothing sent, while a frame of another page of the same browser is awaited or
    // another page's turn comes first.
    bool BeginFrame(FramePicture picture, FrameReply reply);
    // Tests make the browser's rare frame faults happen on purpose: filter sees the last begin-frame
    // answer of every frame first (the capture's, when a changed frame was captured), on the browser
    // side's thread, and may change it (drop its picture); false swallows the answer as if it never
    // came. An empty filter leaves answers as they come.
    using FrameAnswerFilter = std::function<bool(Json& answer)>;
    static void SetFrameAnswerFilter(FrameAnswerFilter filter);
    // Runs expression in the given context; the answer is not awaited.
    void Evaluate(int contextId, const std::string& expression);
    // The same in the main frame's current document; done (if any) runs on the browser side's
    // thread once the expression has finished, whatever its outcome.
    void EvaluateInPage(const std::string& expression, std::function<void()> done = {});

    void FulfillRequest(const std::string& requestId, int status, const std::string& mimeType, const std::string& body);
    // reason is a network error name ("Failed", "ConnectionRefused", ...).
    void FailRequest(const std::string& requestId, const std::string& reason);
    void ContinueRequest(const std::string& requestId);
    // Stops a download of the browser; it then ends as "canceled".
    void CancelDownload(const std::string& guid);

    // type: "keyDown", "keyUp", "rawKeyDown" or "char"; key is the key's name ("Enter", "a");
    // autoRepeat marks a key held down, which the page sees as the event's repeat flag.
    void DispatchKey(const std::string& type, int windowsKeyCode, const std::string& key, int modifiers,
        const std::string& text, bool autoRepeat = false);
    // type: "mouseMoved", "mousePressed", "mouseReleased" or "mouseWheel"; button "none", "left",
    // "right".
    void DispatchMouse(
        const std::string& type, int x, int y, const std::string& button, int clickCount, int modifiers, double deltaY);
    void SetFocus(bool focused);

    const std::string& SessionId() const { return m_session; }

private:
    void Command(const std::string& method, Json params, DevToolsConnection::Reply reply = {});

    std::shared_ptr<DevToolsConnection> m_connection;
    std::shared_ptr<PageEvents> m_events;
    std::string m_target;
    std::string m_session;
    // The identifier of the script new documents run, set by the browser side's answers.
    struct BootstrapScript {
        std::mutex lock;
        std::string id;
    };
    std::shared_ptr<BootstrapScript> m_bootstrap = std::make_shared<BootstrapScript>();
};

}
