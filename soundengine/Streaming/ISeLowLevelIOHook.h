#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE::StreamMgr
{
// What every device asks of the files its streams read.
class ISeLowLevelIOHook
{
public:
    virtual ~ISeLowLevelIOHook() = default;

    virtual SERESULT Close(SeFileDesc& fileDesc) = 0;
    // Reads and positions of the file's streams are multiples of it; never 0.
    virtual uint32_t GetBlockSize(SeFileDesc& fileDesc) = 0;
};
} // namespace SE::StreamMgr
