#include "Shared/OutputHandlerVS.h"

#include "Containers/Helpers.h"

#include <cstdio>

namespace Orlavane {

namespace {

// Only a debugger reads this output: without one the standard-output handler already shows the
// text, and writing it here too would show every error twice on a terminal.
void WriteDebugOutput(StringRange text)
{
    if (!DebuggerAttached())
        return;
    std::fwrite(text.first, 1, text.Size(), stderr);
    std::fflush(stderr);
}

}

bool OutputHandlerVS::HandleError(StringRange text)
{
    WriteDebugOutput(text);
    return true;
}

void OutputHandlerVS::Print(StringRange line)
{
    WriteDebugOutput(line);
}

}
