#pragma once

#include "Streaming/Devices/CSeDeviceBase.h"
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
    bool ServeOnCaller(CSeStmTask* task, int64_t now = 0) override;
    bool ServeOnCallerLocked(CSeStmTask* task, int64_t now = 0) override;

protected:
    CSeStdStmBase* NewStd(SeMemPoolId pool, SeFileDesc* fileDesc) override;
    CSeAutoStmBase* NewAuto(SeMemPoolId pool, SeFileDesc* fileDesc) override;
    void PerformNextTransfer() override;

private:
    // One choice of the scheduler and its transfer, on the I/O thread (any task) or on a client's
    // thread (only its own task); false when nothing was chosen. listHeld: the caller took the
    // list lock, and holds its task's status lock once; both are let go before the transfer.
    bool TransferNext(SeHookTransfer& transfer, CSeStmTask* only, int64_t now = 0, bool listHeld = false);
    // The client's choice and transfer when its task is the device's only one, with the task's
    // status lock held once, which it lets go before the transfer; false when nothing was chosen.
    bool ServeOnlyTask(CSeStmTask* task, int64_t now);
    // The prepared transfer through the hook, and the task's update with its outcome.
    void Transfer(
        SeHookTransfer& transfer, CSeStmTask* task, SeBufferRecord* record, bool transferNeeded, float deadline);

    SeHookTransfer m_transfer{}; // the I/O thread's; a client's transfer is its own
    ISeIOHookBlocking* m_pBlockingHook;
};
} // namespace SE::StreamMgr
