#pragma once
// The browser-output log: the last lines that the renderer and the shader compiler printed, which
// a user-interface component shows on screen. Main thread only.
#include "Containers/Array.h"
#include "Containers/String.h"

#include <cstdint>

namespace Orlavane {

constexpr std::size_t BrowserOutputMaxLines = 64;

// Oldest first, at most BrowserOutputMaxLines.
extern Array<String> BrowserOutputLines;
// Every line ever printed; the log view compares it to notice new lines.
extern std::uint32_t BrowserOutputCounter;

// Formats one line (cut at 1023 characters) and appends it, dropping the oldest beyond the limit.
void PrintBrowserOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

}
