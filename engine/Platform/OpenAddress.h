#pragma once
// Hands a web address to the desktop's own browser.
#include "Containers/String.h"

namespace Orlavane {

// Starts "xdg-open address" (found on the PATH, no shell) and does not wait for it. False,
// reported, when the opener cannot be started.
bool OpenInSystemBrowser(const String& address);

}
