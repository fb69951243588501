#include "Shared/OutputHandlerWindow.h"
#include "Shared/ExternalDataErrors.h"
#include "Shared/PlayerBoxes.h"

#include <cstdlib>

namespace Orlavane {

namespace {

ErrorBoxFunction TheErrorBox = nullptr;

bool BoxAvailable()
{
    return TheErrorBox && PlayerBoxesShown() && !ExternalDataErrors::Active();
}

}

void OutputHandlerWindow::SetErrorBox(ErrorBoxFunction box)
{
    TheErrorBox = box;
}

ErrorBoxFunction OutputHandlerWindow::GetErrorBox()
{
    return TheErrorBox;
}

bool OutputHandlerWindow::HandleError(StringRange text)
{
    ErrorBoxAnswer answer = BoxAvailable() ? TheErrorBox(text) : ErrorBoxAnswer::Declined;
    switch (answer) {
    case ErrorBoxAnswer::Continue:
        return false;
    case ErrorBoxAnswer::Cancel:
        // Ends as a quit does: the static destructors would run under the engine's threads.
        std::quick_exit(1);
    case ErrorBoxAnswer::TryAgain:
    case ErrorBoxAnswer::Declined:
        break;
    }
    return true;
}

void OutputHandlerWindow::Print(StringRange)
{
}

}
