#pragma once
// What a page's browser side hands to the main thread: painted frames, bridge calls, script
// contexts, paused requests, dialogs, loads and their failures, and downloads. The browser side pushes under
// the lock; the main thread swaps the whole list out under the lock and handles it unlocked, so a
// handler may push, load a page or destroy the browser without deadlock.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Orlavane {

struct BrowserEvent {
    enum class Kind {
        paint, // a new composed frame waits in the page's frame store
        binding, // a bridge call: contextId, text = payload
        refusedBinding, // a bridge call refused on arrival: text = reason
        contextCreated, // contextId, flag = local
        contextDestroyed, // contextId
        request, // id = request id, text = address
        dialog, // text = message
        loadFailed, // text = error text, url = address, flag = its alert was answered
        navigationEnded, // received = the number of a navigation that brought no new document
        navigationStarted, // received = the number of a navigation, text = its new document's loader
        loaded, // the main frame's document has run its load event: text = its loader
        downloadBegin, // id = guid, url, text = suggested name
        downloadProgress, // id = guid, text = state, received, total
    };

    Kind kind = Kind::paint;
    int contextId = 0;
    bool flag = false;
    std::string id;
    std::string text;
    std::string url;
    std::int64_t received = 0;
    std::int64_t total = 0;
};

class BrowserEventQueue {
public:
    void Push(BrowserEvent event);
    // Moves every queued event into events (emptied first), oldest first.
    void TakeAll(std::vector<BrowserEvent>& events);
    // Drops every queued event.
    void Clear();
    std::size_t Size() const;

private:
    mutable std::mutex m_lock; // guards m_events
    std::vector<BrowserEvent> m_events;
};

}
