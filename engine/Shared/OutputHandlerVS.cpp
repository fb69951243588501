#include "Shared/OutputHandlerVS.h"

#include <cstdio>

namespace Orlavane {

namespace {

void WriteDebugOutput(StringRange text)
{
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
