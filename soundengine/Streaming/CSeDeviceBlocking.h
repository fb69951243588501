#pragma once

#include "Streaming/CSeDeviceBase.h"
#include "Streaming/ISeIOHookBlocking.h"

namespace SE::StreamMgr
{
// A device whose thread performs one synchronous transfer at a time through a blocking hook.
class CSeDeviceBlocking : public CSeDeviceBase
{
public:
    explicit CSeDeviceBlocking(ISeIOHookBlocking* hook) : CSeDeviceBase(hook), m_pBlockingHook(hook) {}

    // Also refuses a maximum of 0 concurrent transfers, with which the thread would never transfer.
    SERESULT Init(const SeStreamingDeviceSettings& settings, SeDeviceID deviceId) override;
    bool IsBlocking() const override { return true; }

protected:
    CSeStdStmBase* NewStd(SeMemPoolId pool, SeFileDesc* fileDesc) override;
    void PerformNextTransfer() override;

    SeHookTransfer m_transfer{};
    ISeIOHookBlocking* m_pBlockingHook;
};
} // namespace SE::StreamMgr
