#pragma once

#include "Streaming/CSeStdStmBase.h"

namespace SE::StreamMgr
{
// A standard stream of a blocking device: one transfer in flight at most.
class CSeStdStmBlocking : public CSeStdStmBase
{
public:
    CSeStdStmBlocking(CSeDeviceBase* device, SeFileDesc* fileDesc) : CSeStdStmBase(device, fileDesc) {}

    bool CanBeDestroyed() override;
    SeBufferRecord* PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded) override;
    void Update(SeBufferRecord* record, SERESULT result, bool requiredLowLevelTransfer) override;
};
} // namespace SE::StreamMgr
