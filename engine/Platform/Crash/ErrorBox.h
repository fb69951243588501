#pragma once
// The "ERROR!" message box that the error output's window handler shows.
#include "Containers/Range.h"
#include "Shared/OutputHandlerWindow.h"

namespace Orlavane {

// Shows text with Cancel, Try Again and Continue. Try Again and Continue are answered; Cancel
// ends the process with exit code 1 after flushing the standard streams, through quick_exit as a
// quit does. Under tests (LF_TEST
// set) or without a display nothing is shown and the box declines.
ErrorBoxAnswer ShowErrorBox(StringRange text);

}
