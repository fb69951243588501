#pragma once

#include "Streaming/ISeLowLevelIOHook.h"

namespace SE::StreamMgr
{
// The hook of a blocking device: each call performs one whole transfer on the I/O thread.
class ISeIOHookBlocking : public ISeLowLevelIOHook
{
public:
    virtual SERESULT Read(
        SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, void* buffer, SeHookTransfer& transfer) = 0;
    virtual SERESULT Write(
        SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, void* buffer, SeHookTransfer& transfer) = 0;
};
} // namespace SE::StreamMgr
