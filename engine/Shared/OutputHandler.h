#pragma once
// A sink of error texts and log lines.
#include "Containers/Range.h"
#include "Meta/Object.h"

namespace Orlavane {

class OutputHandler : public Object {
public:
    LF_OBJECT(OutputHandler)

    // true: offer the text to the next handler and, after the last, ask for a debugger break;
    // false: stop here.
    virtual bool HandleError(StringRange text) = 0;
    virtual void Print(StringRange line) = 0;
};

LF_META_DECLARE(OutputHandler)

}
