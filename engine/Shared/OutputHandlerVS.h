#pragma once
#include "Shared/OutputHandler.h"

namespace Orlavane {

// The debugger's output: standard error, while a debugger is attached.
class OutputHandlerVS : public OutputHandler {
public:
    LF_OBJECT(OutputHandlerVS)

    bool HandleError(StringRange text) override;
    void Print(StringRange line) override;
};

LF_META_DECLARE(OutputHandlerVS)

}
