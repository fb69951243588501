#include "Shared/BrowserOutput.h"

#include <cstdarg>
#include <cstdio>

namespace Orlavane {

Array<String> BrowserOutputLines;
std::uint32_t BrowserOutputCounter = 0;

void PrintBrowserOutput(const char* format, ...)
{
    // A longer line is cut rather than left without its NUL.
    char buffer[1024];
    std::va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        buffer[0] = '\0';
    BrowserOutputLines.PushBack(String::FromCString(buffer));
    ++BrowserOutputCounter;
    while (BrowserOutputLines.Size() > BrowserOutputMaxLines)
        BrowserOutputLines.EraseAt(0);
}

}
