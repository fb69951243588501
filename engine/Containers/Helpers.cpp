#include "Containers/Helpers.h"

#include "Containers/ReportError.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orlavane {

bool IndexInBounds(std::size_t index, std::size_t size)
{
    if (index < size)
        return true;
    ReportError("Helpers", 19, "Index out of bounds!");
    return false;
}

bool DebuggerAttached()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            attached = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

void RequestDebuggerBreak()
{
    // Without a debugger the trap would end the program, so it is raised only under one.
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

}
