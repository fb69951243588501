#pragma once
// What a voice asks of, and tells, the playback instance it plays for. The lower engine sees
// instances only through it.
#include "Base/SeTypes.h"
#include "LowerEngine/Panning/SeSpatialVolumes.h"

namespace SE
{
class ISeVoiceOwner
{
public:
    // The voice the lower engine keeps for the instance, null while none exists.
    virtual void* VoiceContext() const = 0;
    virtual void SetVoiceContext(void* voice) = 0;

    // Each records the voice's state and is carried back to the instance later in the frame.
    virtual void NotifyVoiceStarted() = 0;
    virtual void NotifyVoiceStopped() = 0;
    virtual void NotifyVoiceEnding(SeReal32 remainingMs) = 0;
    virtual void NotifyVoiceDestroyed(bool failed) = 0;

    virtual void CalcParametersIfNeeded() = 0;
    virtual SeReal32 Gain() const = 0;
    virtual bool IsStopped() const = 0;
    virtual bool IsPaused() const = 0;
    // The pending seek: samples, or a fraction.
    virtual SeReal32 PendingSeek() const = 0;

    // 0, or the id shared by the items of a sample-accurate chain: a voice with the id of one
    // that is ending continues it.
    virtual SeUInt32 ContinuationID() const { return 0; }

    // What a source plug-in's host context tells it.
    virtual SePlayingID PlayingID() const = 0;
    virtual SeUInt16 LoopCount() const = 0;

    // The volumes of a voice positioned in 3D for the channels of the mask; false (and nothing
    // computed) when the instance has no 3D positioning.
    virtual bool ComputeSpatialization(SeUInt32 channelMask, SeSpatialOutput& output) = 0;
    // True when the voice would not be heard at the volume threshold.
    virtual bool IsBelowThreshold() = 0;

protected:
    ~ISeVoiceOwner() = default;
};
} // namespace SE
