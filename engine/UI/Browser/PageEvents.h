#pragma once
// What a page's session reports from the browser, on the browser side's own thread (the reader
// thread of the connection). Implemented above this layer by the page's client.
#include <cstdint>
#include <string>

namespace Orlavane {

class PageEvents {
public:
    virtual ~PageEvents() = default;

    // A script context of a frame came or went; origin is its security origin ("http://host").
    virtual void OnContextCreated(int contextId, const std::string& origin, bool isMainWorld) = 0;
    virtual void OnContextDestroyed(int contextId) = 0;
    virtual void OnContextsCleared() = 0;
    // The page called the bridge binding with payload in context contextId.
    virtual void OnBindingCalled(int contextId, const std::string& payload) = 0;
    // A request to an intercepted address waits for FulfillRequest, FailRequest or ContinueRequest.
    virtual void OnRequestPaused(const std::string& requestId, const std::string& url) = 0;
    // The page opened a dialog (already accepted); message is its text.
    virtual void OnDialog(const std::string& message) = 0;
    // The main frame committed to a new document, of the navigation whose loader is loaderId.
    virtual void OnMainFrameNavigated(const std::string& loaderId) = 0;
    // The main frame's document has run its load event, the handlers its scripts gave it
    // included.
    virtual void OnLoaded() = 0;
    // A download starts with the name the server suggested, or progresses ("inProgress",
    // "completed", "canceled") with its byte counts (total 0 when unknown).
    virtual void OnDownloadBegin(const std::string& guid, const std::string& url, const std::string& suggestedName) = 0;
    virtual void OnDownloadProgress(
        const std::string& guid, const std::string& state, std::int64_t received, std::int64_t total) = 0;
};

}
