#pragma once

#include "Streaming/Devices/CSeDeviceBase.h"
#include "Streaming/ISeIOHookDeferred.h"
#include "Streaming/Devices/SeDeferredTransfer.h"

namespace SE::StreamMgr
{
// A device that keeps up to its maximum of concurrent transfers in flight through a deferred
// hook, which completes them later from any thread.
class CSeDeviceDeferredLinedUp : public CSeDeviceBase
{
public:
    explicit CSeDeviceDeferredLinedUp(ISeIOHookDeferred* hook) : CSeDeviceBase(hook), m_pDeferredHook(hook) {}

    SERESULT Init(const SeStreamingDeviceSettings& settings, SeDeviceID deviceId) override;
    void Destroy() override;
    bool IsBlocking() const override { return false; }

    ISeIOHookDeferred* GetDeferredHook() const { return m_pDeferredHook; }
    // Under the stream's lock: asks the hook to cancel the transfers of the stream's cancelled
    // records (linked by pNext) that no other stream waits for. The head is read again after each
    // call: a synchronous callback may take records off the list.
    void CancelAtHook(SeFileDesc& fileDesc, SeBufferRecord* const& inFlight);

protected:
    CSeStdStmBase* NewStd(SeMemPoolId pool, SeFileDesc* fileDesc) override;
    CSeAutoStmBase* NewAuto(SeMemPoolId pool, SeFileDesc* fileDesc) override;
    void PerformNextTransfer() override;

private:
    static void OnTransferComplete(SeHookTransferDeferred* transfer, SERESULT result);
    // Returns the transfer record, then updates every stream that waited for it.
    void CompleteTransfer(SeDeferredTransfer* transfer, SERESULT result);

    ISeIOHookDeferred* m_pDeferredHook;
    SeDeferredTransfer* m_pFreeTransfers = nullptr;
    SeDeferredTransfer* m_pTransferBlock = nullptr;
};
} // namespace SE::StreamMgr
