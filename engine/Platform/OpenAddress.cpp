#include "Platform/OpenAddress.h"

#include "Containers/ReportError.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Orlavane {

bool OpenInSystemBrowser(const String& address)
{
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(address.CStr()), nullptr};
    pid_t child = 0;
    int error = posix_spawnp(&child, opener, nullptr, nullptr, argv, environ);
    if (error != 0) {
        LF_ERROR("The web address %s could not be opened: xdg-open cannot be started (%s).", address.CStr(),
            std::strerror(error));
        return false;
    }
    // Nobody waits for the opener; its end is collected here so that it leaves no zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}
