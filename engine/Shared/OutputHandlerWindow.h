#pragma once
#include "Shared/OutputHandler.h"

namespace Orlavane {

// What the "ERROR!" box answered; Declined when no box could be shown.
enum class ErrorBoxAnswer { Declined, TryAgain, Cancel, Continue };
using ErrorBoxFunction = ErrorBoxAnswer (*)(StringRange text);

// Shows the error in the "ERROR!" message box: Try Again goes on (and breaks), Continue stops,
// Cancel ends the process with exit code 1. The window layer supplies the box; without one, with
// no display, under tests (LF_TEST set) or for a fault of outside data (ExternalDataErrors) the box
// declines and the next handler takes the text.
class OutputHandlerWindow : public OutputHandler {
public:
    LF_OBJECT(OutputHandlerWindow)

    static void SetErrorBox(ErrorBoxFunction box);
    static ErrorBoxFunction GetErrorBox();

    bool HandleError(StringRange text) override;
    void Print(StringRange line) override;
};

LF_META_DECLARE(OutputHandlerWindow)

}
