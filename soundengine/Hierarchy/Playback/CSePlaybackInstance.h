#pragma once
// One sound playing on one game object: its fades, mute ratios and parameters, its place in the
// limiters, and the lower-engine commands of its voice. The voice reports back through the voice
// manager's deferred commands.
#include "Events/SeCallback.h"
#include "Sync/CSeTransitionUser.h"
#include "Events/SeCustomParams.h"
#include "Sync/TransParams.h"
#include "Hierarchy/Playback/CSeInstanceLimiter.h"
#include "Hierarchy/Nodes/SeGatheredParams.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "Objects/CSePositionPath.h"

namespace SE
{
class CSeHierarchyNode;
class CSeInstanceLimiter;
class CSeLoadedBank;
class CSePositioning3D;
class CSeRegisteredObj;
class CSeSourceDescription;
class CSeValueTransition;
struct SeNodePlayParams;

// A new instance's priority: the current one, the creation serial, and what it was computed from.
struct SePriorityRecord
{
    SeReal32 priority = 50.0f;
    SeUInt32 serial = 0;
    SeReal32 basePriority = 50.0f;
    SeReal32 distanceOffset = 0.0f;
};

// Transition codes of the instance's two fades.
inline constexpr SeUInt32 SeFade_PlayIn = 0x1000000;
inline constexpr SeUInt32 SeFade_StopOut = 0x2000000;
inline constexpr SeUInt32 SeFade_PauseOut = 0x4000000;
inline constexpr SeUInt32 SeFade_ResumeIn = 0x8000000;

// Lower-engine voice states the instance records.
enum SeVoiceState : SeUInt8
{
    SeVoiceState_None = 0,
    SeVoiceState_Started = 1,
    SeVoiceState_Stopped = 2,
    SeVoiceState_Ending = 3,
};

class CSePlaybackInstance : public SeLimiterEntry, public CSeTransitionUser, public ISeVoiceOwner, public ISePathUser
{
public:
    // Adds references to the node and the game object and joins the node's instance list.
    CSePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source, const SeNodePlayParams& params,
        const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter, CSeInstanceLimiter* busLimiter);
    virtual ~CSePlaybackInstance();
    CSePlaybackInstance(const CSePlaybackInstance&) = delete;
    CSePlaybackInstance& operator=(const CSePlaybackInstance&) = delete;

    // Joins the limiters and its playing id; SE_Fail without a playing id.
    virtual SERESULT Init();
    // Leaves everything Init and the construction joined.
    virtual void Term(bool failed);

    // Transport --------------------------------------------------------------------------------

    void PlayWithFade(const TransParams& fade, bool startPaused);
    void StopWithFade(const TransParams& fade, bool stopNow);
    void PauseWithFade(const TransParams& fade);
    void ResumeWithFade(const TransParams& fade, bool resumeFully);
    virtual void StopImmediately(SeUInt32 reason, bool noCommand);
    virtual void Pause(bool noCommand);
    virtual void Resume();
    // Plays the loop out. breakNode: the node the break was issued on, when one was.
    virtual void BreakLoop(const CSeHierarchyNode* breakNode = nullptr);
    virtual void SeekToTime(SeReal32 ms, bool snap);
    virtual void SeekToPercent(SeReal32 percent, bool snap);
    // The voice now continues the one before it (a sample-accurate chain).
    virtual void SetContinuationFlag() {}
    // Killed: a fade of 0 ms, stop now. Over a limit: the over-limit behaviour decides.
    void Kill(bool byGlobalLimiter);
    void KillOrVirtualize(bool byGlobalLimiter);

    void TransUpdateValue(SeUInt32 code, SeReal32 value, bool done) override;

    // Parameters -------------------------------------------------------------------------------

    void CalcParametersIfNeeded() override
    {
        if (!(m_flags & Flag_ParamsComputed))
            CalcParameters();
    }
    void InvalidateParameters() { m_flags &= ~Flag_ParamsComputed; }
    // fromMotion: a change of the motion path (a motion source's volume offset), which a motion
    // instance's motion level reads for itself: it leaves the audio volume alone.
    void NotifyParamChanged(SeUInt32 parameterId, SeReal32 delta, bool fromMotion = false);
    // A ratio of 1.0 removes the key's entry.
    SERESULT SetMuteRatio(const void* key, SeReal32 ratio, bool allObjects);
    // A layer's crossfade ratio, for the instance's object or for all (SeMuteRatioList::SetCrossfade).
    void SetCrossfadeRatio(const void* layer, SeReal32 ratio, bool allObjects);
    void NotifyBypass(SeUInt8 bits, SeUInt8 mask);
    // Moves the instance in its limiters to a new priority.
    void SetPriority(SeReal32 priority);
    SeUInt32 GetOverLimitBehavior(SeUInt16* resumeMode = nullptr);

    SeReal32 Volume() const { return m_volume; } // dB, with its random offset
    SeReal32 Gain() const override { return m_gain; }
    SeReal32 Pitch() const override { return m_pitch; }
    SeReal32 LowPass() const { return m_lowPass; }
    SeReal32 BusVolume() const { return m_gathered.busVolume; }
    SeReal32 OutputBusVolume() const { return m_gathered.outputBusVolume; }
    const SeGatheredParams& Gathered() const { return m_gathered; }
    // The output bus's cached volumes: the voice volume (property 4 below the first mixing bus)
    // and the bus chain's volume (property 0).
    SeReal32 GetBusVoiceVolume();
    SeReal32 GetBusVolume();
    // The bus the voice mixes on: a motion instance's motion bus (none without one), else the
    // sound's nearest mixing bus (none: the master bus).
    CSeHierarchyNode* GetOutputBus() const;
    bool BypassAllEffects() const { return m_bypassAll; }
    SeReal32 PlayStopFade() const { return m_playStopFade; }

    // Voice notifications, from the lower engine (each queues a deferred command) ---------------

    void NotifyVoiceStarted() override;
    void NotifyVoiceStopped() override;
    void NotifyVoiceEnding(SeReal32 remainingMs) override;
    void NotifyVoiceDestroyed(bool failed) override;
    void MarkVoiceStopped() { m_voiceState = SeVoiceState_Stopped; }
    void MarkVoiceStarted() override { m_voiceState = SeVoiceState_Started; }
    // From the voice manager, at a safe point of the frame.
    void ProcessDeferredCommand(SeUInt32 command, SeUInt32 argument, SeReal32 value);
    virtual void OnEndApproaching(SeReal32 /*remainingMs*/) {}
    virtual void OnVoiceEnding() {}

    void BecomeVirtual();
    void BecomeReal(bool checkLimit);

    // State ------------------------------------------------------------------------------------

    CSeHierarchyNode* Sound() const { return m_pSound; }
    CSeSourceDescription* Source() const { return m_pSource; }
    CSeRegisteredObj* GameObj() const override { return m_pGameObj; }
    SePlayingID PlayingID() const override { return m_custom.playingId; }
    SeUInt32 Serial() const { return m_serial; }
    // 0, or the id that ties an item of a sample-accurate chain to the voice of the item before.
    SeUInt32 ContinuationID() const override { return m_continuationId; }
    bool IsUsingBank(const CSeLoadedBank* bank) const;
    void* VoiceContext() const override { return m_pVoiceContext; }
    void SetVoiceContext(void* voice) override { m_pVoiceContext = voice; }
    SeVoiceState VoiceState() const { return m_voiceState; }
    // Frames still to wait before the voice sounds; negative once it is due.
    SeInt32 StartOffset() const override { return m_startOffset; }
    void SetStartOffset(SeInt32 frames) override { m_startOffset = frames; }
    void SetMaxDistance(SeReal32 distance) { m_maxDistance = distance; }
    // The description is the instance's own copy (a resolved external source).
    void SetOwnedSource() { m_ownsSource = true; }
    SeUInt16 LoopCount() const override { return m_loopCount; }
    void SetLoopCount(SeUInt16 count) { m_loopCount = count; }
    // In SeVoiceSpatialization.cpp.
    bool ComputeSpatialization(SeUInt32 channelMask, SeSpatialOutput& output) override;
    bool IsBelowThreshold() override;
    // Over an instance limit that sends it to virtual: its voice falls silent and goes virtual.
    bool IsSilenced() const override { return HasVirtualRequest(); }
    // The 3D path of a user-defined positioning (in SeInstancePath.cpp): made at Init, started
    // with the voice, paused with the instance, left when it stops.
    SERESULT InitPath();
    // The path handed on by the chain, when it was made for this positioning's play list.
    bool TakeContinuedPath(const CSePositioning3D& positioning);
    void StartPath();
    void PausePath(bool pause);
    void LeavePath();
    CSePositionPath* Path() const { return m_pPath; }
    const SeVector& PathPosition() const { return m_pathPosition; }
    void SetPathPosition(const SeVector& position) override { m_pathPosition = position; }
    // The pending seek: samples, or a fraction with the percent flag.
    SeReal32 PendingSeek() const override
    {
        return static_cast<SeReal32>(m_seek.isFraction ? m_seek.fraction : static_cast<SeReal64>(m_seek.samples));
    }
    bool SeekIsPercent() const { return m_seek.isFraction; }

    // What the voice reads (CSePlaybackInstanceVoice.cpp) ---------------------------------------

    // The media is held from the first call until the instance ends.
    void GetMedia(const SeUInt8*& data, SeUInt32& size) override;
    SeSeekRequest& SeekRequest() override { return m_seek; }
    // A new channel layout drops the motion data made for the old one.
    void SetMediaFormat(const SeAudioFormat& format) override;
    const SeAudioFormat& MediaFormat() const override { return m_mediaFormat; }
    SeUniqueID SoundID() const override;
    bool IsMotion() const override { return m_isMotion; }
    // The two motion levels (dB) and the motion low-pass (0..100 once clamped) the devices get the
    // voice at. A sound's: its and its parents' motion volumes, low-passes and motion-volume
    // offsets with the random variations drawn on the first call, and the stored volumes of its
    // output buses up to the first that holds an effect as the second level. A motion node's
    // volume is its source's volume offset, its audio volumes being no part of its levels. Both
    // then take their motion buses' parts.
    struct MotionLevels
    {
        SeReal32 volumeDb = 0.0f;
        SeReal32 busVolumeDb = 0.0f;
        SeReal32 lowPass = 0.0f;
    };
    MotionLevels GetMotionLevels();
    SeUniqueID MotionBusID() const override;
    SeUInt32 MotionDeviceKey() const override;
    SeMotionVoiceParams* GetMotionParams() override;
    // The players or the format changed: the motion data is made again when next asked for.
    void DropMotionParams();
    bool HasPerPlayerMotion() const;
    SeUInt32 ListenerMask() const override;
    bool WantsMarkers() const override { return (m_callbackFlags & SeCallback_Marker) != 0; }
    bool WantsPositionReports() const override
    {
        return (m_callbackFlags & SeCallback_EnableGetSourcePlayPosition) != 0;
    }
    bool WantsSpeakerVolumes() const override { return (m_callbackFlags & SeCallback_SpeakerVolumeMatrix) != 0; }
    void GetSourceKind(SeUInt32& storage, SePluginID& codecKey) const override;
    SeStreamFile StreamFile() const override;
    SeReal32 Priority() const override { return m_priority; }
    SeUniqueID PluginEffectID() const override;
    SeUniqueID InsertEffectID(SeUInt32 slot, bool& isShareSet) const override;
    bool IsInsertEffectBypassed(SeUInt32 slot) const override;
    SeUInt32 VirtualBehavior(SeUInt16& resumeMode) override { return GetOverLimitBehavior(&resumeMode); }
    void GetLevels(SeVoiceLevels& levels) override;
    void GetPanning(SeVoicePanning& panning) override;
    ISeBusNode* OutputBusNode() override;
    bool HasAuxSends() override;
    void GetAuxSendValues(SeAuxSendValue (&sends)[SE_MAX_VOICE_AUX_SENDS]) override;
    ISeBusNode* AuxBusNode(SeUniqueID id) override;
    void NotifyVoiceVirtual(bool isVirtual) override;
    SeUInt32 PauseCount() const { return m_pauseCount; }

    bool IsStopped() const override { return (m_flags & Flag_Stopped) != 0; }
    bool IsPaused() const override { return (m_flags & Flag_Paused) != 0; }
    bool IsVirtual() const { return (m_flags & Flag_Virtual) != 0; }
    bool IsKilled() const { return (m_flags & Flag_Killed) != 0; }
    bool HasVirtualRequest() const { return (m_flags & Flag_VirtualRequest) != 0; }
    bool VirtualRequestedLastFrame() const { return (m_flags & Flag_VirtualRequestLast) != 0; }
    bool IsStopping() const { return (m_flags & (Flag_StopRequested | Flag_Stopped)) != 0; }
    bool VoiceFailed() const { return (m_flags & Flag_VoiceFailed) != 0; }
    // Counts against a limit: not virtual, not stopping and not let go.
    bool TakesLimitPlace() const;
    // The frame's limit pass: last frame's request moves to the latch.
    void LatchVirtualRequest();

    // Lists.
    CSePlaybackInstance* m_pNextLive = nullptr; // the voice manager's live list
    CSePlaybackInstance* m_pNextOfNode = nullptr; // the node's instances
    // Deferred commands that found no entry, one bit per command; the value of "ending".
    SeUInt8 m_pendingCommands = 0;
    SeUInt8 m_pendingDestroyFailed = 0;
    SeReal32 m_pendingEndingMs = 0.0f;

protected:
    enum Flag : SeUInt32
    {
        Flag_Playing = 1u << 0,
        Flag_Paused = 1u << 1,
        Flag_StopRequested = 1u << 2,
        Flag_Stopped = 1u << 3,
        Flag_StoppedByRequest = 1u << 4,
        Flag_Ending = 1u << 5,
        Flag_VoiceFailed = 1u << 6,
        Flag_VirtualRequest = 1u << 7,
        Flag_VirtualRequestLast = 1u << 8,
        Flag_Virtual = 1u << 9,
        Flag_Terminated = 1u << 10,
        Flag_ParamsComputed = 1u << 11,
        Flag_RandomDrawn = 1u << 12,
        Flag_FadeInRunning = 1u << 13,
        Flag_StopFadeRunning = 1u << 14,
        Flag_PauseFadeRunning = 1u << 15,
        Flag_MotionRandomDrawn = 1u << 16,
        Flag_Killed = 1u << 17,
        Flag_StartPaused = 1u << 21,
        Flag_Counted = 1u << 22,
        Flag_BehaviourCached = 1u << 23,
    };

    void CalcParameters();
    void RecomputeGain();
    void Command(SeUInt32 command);
    // Starts or retargets one of the two fades.
    void FadeTo(CSeValueTransition*& fade, SeReal32& value, SeUInt32 code, SeReal32 target, SeTimeMs time,
        SeCurveInterpolation curve);
    void DropFade(CSeValueTransition*& fade);
    void LeaveLimiters();
    void ReleaseMedia();

    CSeHierarchyNode* m_pSound;
    CSeSourceDescription* m_pSource;
    bool m_ownsSource = false;
    bool m_isMotion = false;
    CSeRegisteredObj* m_pGameObj;
    SeCustomParams m_custom;
    SeBankID m_mediaBankId = SE_INVALID_BANK_ID;
    SeUInt32 m_serial;
    SeUInt32 m_continuationId = 0;
    void* m_pVoiceContext = nullptr;

    CSeValueTransition* m_pPlayStopFade = nullptr;
    CSeValueTransition* m_pPauseFade = nullptr;
    SeReal32 m_playStopFade = 1.0f;
    SeReal32 m_pauseFade = 1.0f;
    SeUInt32 m_pauseCount = 0;
    SeUInt16 m_loopCount = 1;
    SeSeekRequest m_seek;
    SeInt32 m_startOffset = 0;
    SeUInt32 m_callbackFlags = 0;
    SeAudioFormat m_mediaFormat;
    const SeUInt8* m_pMedia = nullptr;
    SeUInt32 m_mediaSize = 0;
    CSeLoadedBank* m_pMediaBank = nullptr; // holds the media of the bank's table
    SeMotionVoiceParams* m_pMotion = nullptr;

    SeGatheredParams m_gathered;
    SeRandomOffsets m_random;
    SeRandomOffsets m_motionRandom; // volume and low-pass
    SeMuteRatioList m_mutes;
    SeReal32 m_volume = 0.0f;
    SeReal32 m_gain = 1.0f;
    SeReal32 m_pitch = 0.0f;
    SeReal32 m_lowPass = 0.0f;
    SeReal32 m_basePriority = 50.0f;
    SeReal32 m_distanceOffset = 0.0f;
    SeReal32 m_maxDistance = 0.0f;
    bool m_bypassAll = false;
    SeUInt8 m_overLimitBehaviour = 0;
    SeUInt8 m_resumeMode = 0;

    CSeInstanceLimiter* m_pNodeLimiter;
    CSeInstanceLimiter* m_pBusLimiter;
    SeUInt32 m_flags = 0;
    SeVoiceState m_voiceState = SeVoiceState_None;
    CSePositionPath* m_pPath = nullptr;
    SeUniqueID m_pathNodeId = 0; // whose positioning made the path
    SeContinuedPath m_continuedPath; // the chain's path, taken on at Init
    SeVector m_pathPosition{0.0f, 0.0f, 1.0f};
};
} // namespace SE
