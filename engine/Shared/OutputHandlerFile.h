#pragma once
#include "Shared/OutputHandler.h"

namespace Orlavane {

// A log file handler that is made without a file: it accepts every error silently.
class OutputHandlerFile : public OutputHandler {
public:
    LF_OBJECT(OutputHandlerFile)

    bool HandleError(StringRange text) override;
    void Print(StringRange line) override;
};

LF_META_DECLARE(OutputHandlerFile)

}
