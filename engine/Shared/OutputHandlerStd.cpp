#include "Shared/OutputHandlerStd.h"

#include <cstdio>

namespace Orlavane {

namespace {

// Writes exactly the range, so a text without a NUL after it is never read past its end.
void WriteLine(StringRange text)
{
    std::fwrite(text.first, 1, text.Size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}

bool OutputHandlerStd::HandleError(StringRange text)
{
    WriteLine(text);
    return true;
}

void OutputHandlerStd::Print(StringRange line)
{
    WriteLine(line);
}

}
