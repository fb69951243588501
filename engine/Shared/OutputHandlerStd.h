#pragma once
#include "Shared/OutputHandler.h"

namespace Orlavane {

// Standard output: the text and a line break.
class OutputHandlerStd : public OutputHandler {
public:
    LF_OBJECT(OutputHandlerStd)

    bool HandleError(StringRange text) override;
    void Print(StringRange line) override;
};

LF_META_DECLARE(OutputHandlerStd)

}
