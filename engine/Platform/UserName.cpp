#include "Platform/UserName.h"

#include <pwd.h>
#include <unistd.h>

namespace Orlavane {

String GetWindowsUserName()
{
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name)
        return String();
    return String::FromCString(entry->pw_name);
}

}
