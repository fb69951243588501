#pragma once

#include "Streaming/ISeLowLevelIOHook.h"

namespace SE::StreamMgr
{
struct SeHookTransferDeferred;

// Called by the hook, once, when a transfer it accepted has ended (on any thread).
using SeIOCallback = void (*)(SeHookTransferDeferred* transfer, SERESULT result);

// A transfer handed to a deferred hook.
struct SeHookTransferDeferred : SeHookTransfer
{
    SeIOCallback pCallback;
    void* pCookie; // the device's; left as it is
    void* pUserData; // the hook's own
};

// The hook of a deferred lined-up device: transfers are started by the calls and end later
// through their callback, several at a time.
class ISeIOHookDeferred : public ISeLowLevelIOHook
{
public:
    // Starts the transfer. A result other than SE_Success means it did not start and will not be
    // called back.
    virtual SERESULT Read(
        SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, SeHookTransferDeferred& transfer) = 0;
    virtual SERESULT Write(
        SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, SeHookTransferDeferred& transfer) = 0;
    // Asks that a started transfer end soon; it is still called back. On entry cancelAll tells
    // that every transfer of the file's stream is being cancelled: the hook leaves it set when it
    // cancelled them all, or clears it to be asked for each one. Must not wait for callbacks.
    virtual void Cancel(SeFileDesc& fileDesc, SeHookTransferDeferred& transfer, bool& cancelAll) = 0;
};
} // namespace SE::StreamMgr
