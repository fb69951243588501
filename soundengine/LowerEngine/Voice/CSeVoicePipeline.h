#pragma once
// A voice: the source that decodes one playback instance's media, pulled through the pitch stage
// and the low-pass filter each frame, with its volumes prepared for the frame (or the decision to
// go virtual) and mixed into its bus. Insert-effect stages sit between the pitch stage and the
// filter. Audio thread under the global lock.
#include "LowerEngine/Filters/CSeLowPassFilter.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Voice/CSePitchStage.h"
#include "LowerEngine/Voice/CSeVoice.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

namespace SE
{
class CSeInsertEffectStage;
class ISeStageInput;

// Effect slots of a sound, each an insert stage in its voices.
inline constexpr SeUInt32 SE_VOICE_INSERT_SLOTS = 4;

class CSeVoiceSource;
struct SeBusPipeline;

class CSeVoicePipeline final : public CSeVoice
{
public:
    explicit CSeVoicePipeline(ISeVoiceOwner* instance);
    ~CSeVoicePipeline() override;

    bool IsNew() const override { return m_state == State_New; }
    bool IsStopped() const override { return m_state == State_Stopped; }
    bool IsPaused() const override { return m_state == State_Paused; }
    bool PlaysFor(const ISeVoiceOwner* instance, bool orNext) const override;

    // Makes the instance's source and attaches it as current: 1, 63 while its stream prebuffers,
    // 3 when the sound would never be heard (kill below the threshold), else a failure.
    SERESULT Init() override;
    // The source prepared and the start offset within reach of the look-ahead: 1; 63 until then.
    SERESULT CanStart() override;
    // Joins the instance's bus pipeline, with its stages unless it starts virtual.
    bool Connect() override;
    void Execute(SeUInt32 command, ISeVoiceOwner* instance) override;
    void Stop() override;
    void RunFrame() override;
    void Destroy(bool failed) override;
    SERESULT Continue(ISeVoiceOwner* instance) override;
    bool IsDestroyed() const override { return m_destroyed; }
    void ForEachPluginParams(SeLiveParamsVisitor visit, void* context) const override;

    bool IsAudible() const { return m_audible; }
    bool HasStages() const { return m_hasStages; }
    SeUInt32 ChannelMask() const { return m_channelMask; }
    SeBusPipeline* Bus() const { return m_pBus; }

private:
    enum State : SeUInt8
    {
        State_New = 0,
        State_Playing = 1,
        State_Stopped = 2,
        State_Paused = 3,
    };

    SERESULT AttachSource(CSeVoiceSource* source, bool asCurrent);
    SERESULT SetupStages();
    void ReleaseStages();

    // Insert-effect stages (CSeVoicePipelineInserts.cpp).
    void SetupInserts();
    void ReleaseInserts();
    void CreateInsert(SeUInt32 slot, SeAudioFormat format);
    // The effect of the slot made again, on float planes (the slot's effect changed).
    void RecreateInsertEffect(SeUInt32 slot);
    // Effects changed or bypassed since the last pass.
    void RefreshInserts();
    // The stage the mix takes its buffer from, and the one before a slot.
    ISeStageInput& LastStage();
    ISeStageInput& StageBefore(SeUInt32 slot);
    // Pulls one buffer through the pitch stage and the inserts of the first slots.
    void PullThrough(SeUInt32 slots, SeVoiceRenderState& state);
    // The source through the pitch stage, a queued next source taking over where it ends.
    void PullPitchStage(SeVoiceRenderState& state);
    void Start();
    void Pause();
    void Resume();
    void StopLooping(ISeVoiceOwner* instance);
    void Seek();

    // Volumes, filters, the virtual decision and the start offset (CSeVoicePipelineFrame.cpp):
    // true when the voice renders this frame.
    bool PrepareFrame(SeVoiceRenderState& state, SeUInt16 frames);
    // The frame's next volumes and low-pass values into the state; true when below the threshold.
    bool ComputeVolumes(SeVoiceRenderState& state);
    void Compute2DVolumes(SeVoiceRenderState& state, bool& below);
    // Hands the frame's vectors to the post's speaker-volume callback, which may change them.
    void NotifySpeakerVolumes(SeVoiceRenderState& state, SeUInt32 mask, SeUInt32 channels);
    // Ramp starts: silence after a frame below the threshold, else last frame's volumes.
    void SetPreviousVolumes(SeVoiceRenderState& state);
    // Pulls one buffer through the stages and mixes it.
    void Render(SeVoiceRenderState& state);
    void FinishPass(SeVoiceRenderState& state);
    // The next source takes over inside the pass when it is ready and of the same format:
    // SE_DataNeeded or SE_DataReady as the output still wants frames; SE_NoMoreData to hand over after
    // the pass; SE_Fail when it cannot play.
    SERESULT HandOverInPass();
    // The next source becomes current: the ended instance is told its voice is gone, the new one
    // that it started.
    void SwitchToNextSource();
    // A next source that will not play goes; its instance is told its voice is gone.
    void DropNextSource();
    void StartSource();
    // The game hears of the markers the buffer carries (those its post asked for).
    static void PostMarkers(const SeSampleBuffer& buffer);
    // The instance's entry in the source-position table goes with its voice.
    void ForgetPosition();
    // The rate at which the instance's play position runs on from its last report.
    void TellPositionRate(SeReal32 rate);
    // This frame's sends with last frame's: new ones fade in, gone ones fade out over the frame.
    void MergeAuxSends(SeVoiceRenderState& state);
    void MixAuxSends(SeVoiceRenderState& state);
    void ReleaseBuffers();

    CSeVoiceSource* m_pSource = nullptr;
    CSeVoiceSource* m_pNextSource = nullptr;
    SeBusPipeline* m_pBus = nullptr;
    State m_state = State_New;
    SeVirtualBehaviour m_behaviour = SeVirtualBehaviour_KeepPlaying;
    SeUInt16 m_resumeMode = 0;
    bool m_audible = true;
    bool m_belowThreshold = false;
    bool m_hasRendered = false;
    bool m_hasStages = false;
    bool m_destroyed = false;
    SeUInt32 m_rate = 0;
    SeUInt32 m_channelMask = 0;
    SeSpeakerVector m_previousDry[SE_MAX_VOICE_CHANNELS];
    SeSpeakerVector m_previousWet[SE_MAX_VOICE_CHANNELS];
    SeAuxSendValue m_previousSends[SE_MAX_VOICE_AUX_SENDS] = {};
    bool m_hasPreviousSends = false;

    // The last 2D inputs and what they gave: recomputed only when one changes.
    struct Cached2D
    {
        SeReal32 leftRight = 0.0f;
        SeReal32 frontRear = 0.0f;
        SeReal32 centre = 0.0f;
        SeReal32 voiceGain = 0.0f;
        SeReal32 dryFactor = 0.0f;
        SeReal32 lowPass = 0.0f;
        bool speakerPanning = false;
        bool valid = false;
        SeUInt32 speakerLayout = 0; // the lower engine's serial the volumes were computed for
        SeSpeakerVector dry[SE_MAX_VOICE_CHANNELS];
        SeSpeakerVector wet[SE_MAX_VOICE_CHANNELS];
    } m_2D;

    CSePitchStage m_pitch;
    CSeInsertEffectStage* m_inserts[SE_VOICE_INSERT_SLOTS] = {};
    SeUniqueID m_insertIds[SE_VOICE_INSERT_SLOTS] = {};
    // The chained filter (dry and wet paths) and the dry path's own.
    CSeLowPassFilter m_filter;
    CSeLowPassFilter m_dryFilter;
};
} // namespace SE
