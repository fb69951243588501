#pragma once
// What other threads hand to the main thread through the platform's event queue: the directory
// watcher's changes and failures. Posting is safe from any thread; the message pump delivers
// them on the main thread.
#include "Meta/PrimitiveTypes.h"

#include <string>

union SDL_Event;

namespace Orlavane {

// A change of the file at text ("/" and the name relative to the watched folder) for the window
// with that platform identifier (0: every window; a window since destroyed drops it). False when
// the queue refused it.
bool PostFileChange(u32 windowId, std::string text, u8 action);
// A failure the main thread reports for the posting thread, with its source file and line.
bool PostFailure(const char* source, unsigned line, std::string text);

// Main thread. Delivers event when it is one of the above and answers whether it was: a change
// reaches its window as a User message with a FileChange; a failure is reported.
bool DeliverPostedMessage(const SDL_Event& event);
// Frees whatever is still queued (the last window is going away).
void DiscardPostedMessages();

}
