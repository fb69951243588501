#pragma once
// What a voice asks of, and tells, the playback instance it plays for, beyond what its source
// reads. The lower engine sees instances only through it, so that tests drive voices with a double.
#include "Base/SeTypes.h"
#include "LowerEngine/Panning/SeSpatialVolumes.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "Objects/SeAuxSendValue.h"

namespace SE
{
class ISeBusNode;
class SeMotionVoiceParams;

// What a 2D voice is panned by: pans -100..100, the centre in percent and the speaker-panning flag.
struct SeVoicePanning
{
    SeReal32 leftRight = 0.0f;
    SeReal32 frontRear = 0.0f;
    SeReal32 centrePercent = 0.0f;
    bool speakerPanning = false;
};

// A voice's volumes of one frame in dB or linear as the instance gathers them.
struct SeVoiceLevels
{
    SeReal32 volumeDb = 0.0f; // the instance's volume
    SeReal32 gain = 1.0f; // mutes and fades, linear
    SeReal32 busVolumeDb = 0.0f; // the output bus chain's volume
    SeReal32 busVoiceVolumeDb = 0.0f; // the voice volume below the first mixing bus
    SeReal32 lowPass = 0.0f;
    SeReal32 outputBusLowPass = 0.0f;
    SeReal32 objectDryLevel = 1.0f; // the game object's output-bus volume, linear (with sends)
};

// No stop inside the frame: the voice (or music child) plays the frame to its end.
inline constexpr SeUInt32 SE_NO_STOP_OFFSET = 0xFFFFFFFFu;

// How a voice back from virtual goes on with its source.
enum SeSourceStart : SeUInt32
{
    SeSourceStart_AsResumeMode = 0, // as the voice's resume mode says
    SeSourceStart_FromSeek = 1, // from the seek and start offset the instance has just set
    SeSourceStart_Fail = 2, // the voice cannot go on
};

// The game object's four sends and the node's four.
inline constexpr SeUInt32 SE_MAX_VOICE_AUX_SENDS = 8;


class ISeVoiceOwner : public ISeSourceOwner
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
    // A voice already playing another instance of its chain takes this one on: it counts as started
    // without a notification.
    virtual void MarkVoiceStarted() = 0;

    virtual void CalcParametersIfNeeded() = 0;
    virtual SeReal32 Gain() const = 0;
    virtual bool IsStopped() const = 0;
    virtual bool IsPaused() const = 0;
    // The pending seek: samples, or a fraction.
    virtual SeReal32 PendingSeek() const = 0;

    // 0, or the id shared by the items of a sample-accurate chain: a voice with the id of one
    // that is ending continues it.
    virtual SeUInt32 ContinuationID() const { return 0; }

    // The volumes of a voice positioned in 3D for the channels of the mask; false (and nothing
    // computed) when the instance has no 3D positioning.
    virtual bool ComputeSpatialization(SeUInt32 channelMask, SeSpatialOutput& output) = 0;
    // True when the voice would not be heard at the volume threshold.
    virtual bool IsBelowThreshold() = 0;
    // Asked to fall silent this frame (an instance limit sends it to virtual): every volume is 0 and
    // the voice's virtual behaviour takes over.
    virtual bool IsSilenced() const { return false; }
    // The post asked to see (and change) the voice's speaker volumes each frame.
    virtual bool WantsSpeakerVolumes() const { return false; }

    // Where its source comes from: storage 1 streamed, 2 plug-in, 3 in memory; the codec key holds
    // the codec id in its upper 16 bits.
    virtual void GetSourceKind(SeUInt32& storage, SePluginID& codecKey) const = 0;
    // An SeVirtualBehaviour; the resume mode is an SeVirtualResume.
    virtual SeUInt32 VirtualBehavior(SeUInt16& resumeMode) = 0;
    virtual void GetLevels(SeVoiceLevels& levels) = 0;
    virtual void GetPanning(SeVoicePanning& panning) = 0;
    // The bus the voice mixes into: its mixing bus, else the master bus; null without either.
    virtual ISeBusNode* OutputBusNode() = 0;
    virtual void SetStartOffset(SeInt32 frames) = 0;
    // The sample of this frame at which the voice falls silent (a stop placed inside the frame);
    // SE_NO_STOP_OFFSET for none.
    virtual SeUInt32 FrameStopOffset() const { return SE_NO_STOP_OFFSET; }
    virtual bool HasAuxSends() = 0;
    // Up to 8 {aux bus, linear gain}: the game object's sends, then the node's; a bus id of 0 ends a
    // shorter list.
    virtual void GetAuxSendValues(SeAuxSendValue (&sends)[SE_MAX_VOICE_AUX_SENDS]) = 0;
    // The auxiliary bus of that id, null when there is none.
    virtual ISeBusNode* AuxBusNode(SeUniqueID id) = 0;
    // What the source found in the media (after it was prepared).
    virtual const SeAudioFormat& MediaFormat() const = 0;
    virtual SeUniqueID SoundID() const = 0;
    // The voice went virtual (true) or came back.
    virtual void NotifyVoiceVirtual(bool isVirtual) = 0;
    // Asked before a voice back from virtual goes on with its source.
    virtual SeSourceStart PrepareSourceStart() { return SeSourceStart_AsResumeMode; }
    // The effect in an insert slot (0 for none) and whether it is a share-set; whether it, or every
    // effect of the instance, is bypassed this frame.
    virtual SeUniqueID InsertEffectID(SeUInt32 /*slot*/, bool& isShareSet) const
    {
        isShareSet = false;
        return 0;
    }
    virtual bool IsInsertEffectBypassed(SeUInt32 /*slot*/) const { return false; }
    // What the voice feeds the motion devices: the motion bus of its sound (0 for none), the device
    // a motion voice drives (company | device << 16) and the listeners of its game object.
    virtual SeUniqueID MotionBusID() const { return 0; }
    virtual SeUInt32 MotionDeviceKey() const { return 0; }
    virtual SeUInt32 ListenerMask() const { return 0; }
    // The voice's motion data with this frame's levels and motion low-pass, made on first use
    // for the players the devices have; null without devices or memory.
    virtual SeMotionVoiceParams* GetMotionParams() { return nullptr; }

protected:
    ~ISeVoiceOwner() = default;
};
} // namespace SE
