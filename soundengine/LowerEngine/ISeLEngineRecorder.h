#pragma once
// What the recording lower engine reports, for tests and tools that watch the hierarchy drive it:
// every command that reaches a voice, every bus call, and each voice once per frame (where the
// recorder may also make the voice report that it started, ends, stopped or was destroyed).
// Calls come from the audio thread (or the bank thread) under the engine's global lock.
#include "Base/SeTypes.h"

namespace SE
{
class ISeVoiceOwner;
class CSeRecordedVoice;

enum SeLEngineBusCall : SeUInt32
{
    SeBusCall_SetBusVolume = 100,
    SeBusCall_SetMasterBusVolume,
    SeBusCall_AddBusVolume,
    SeBusCall_AddMasterBusVolume,
    SeBusCall_SetBusEffectBypass,
    SeBusCall_SetMasterBusEffectBypass,
    SeBusCall_SetBusEffectSlot,
    SeBusCall_SetMasterBusEffectSlot,
};

class ISeLEngineRecorder
{
public:
    // A command carried out on a voice: value is the seek position for a seek, else 0.
    virtual void OnCommand(ISeVoiceOwner* instance, SeUInt32 command, SeReal32 value) = 0;
    // The master bus calls carry bus 0.
    virtual void OnBusCall(SeLEngineBusCall call, SeUniqueID bus, SeReal32 value, SeUInt32 bits, SeUInt32 mask) = 0;
    virtual void OnVoiceFrame(CSeRecordedVoice& voice) = 0;
    // A voice made for a play command waits, as a streamed sound's does while prebuffering, until
    // this says its stream is ready.
    virtual bool IsStreamReady(ISeVoiceOwner* instance)
    {
        (void)instance;
        return true;
    }

protected:
    ~ISeLEngineRecorder() = default;
};

namespace LEngine
{
// Null stops the recording.
void SetRecorder(ISeLEngineRecorder* recorder);
ISeLEngineRecorder* Recorder();
} // namespace LEngine
} // namespace SE
