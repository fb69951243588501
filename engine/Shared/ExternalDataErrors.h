#pragma once
// Errors in data the player brought in from outside (a downloaded level) are the data's faults,
// not the game's: they go to the error output, and no error box stops the game to ask about them.
// That holds on the thread of a living scope, which also counts them, and while such data is in
// play.
#include "Shared/ErrorCounter.h"

namespace Orlavane {

class ExternalDataErrors {
public:
    ExternalDataErrors();
    ~ExternalDataErrors();
    ExternalDataErrors(const ExternalDataErrors&) = delete;
    ExternalDataErrors& operator=(const ExternalDataErrors&) = delete;

    // The errors reported while the scope lives.
    int Errors() const { return m_counter.Errors(); }

    // Whether the level in play came from outside.
    static void SetInPlay(bool external);
    // Whether an error reported now, on this thread, is one of outside data.
    static bool Active();

private:
    ErrorCounter m_counter;
};

}
