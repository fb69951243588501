#pragma once
// The voice of one clip of a music track: a playback instance that is also a child of the segment
// context that started it, so that the music's stops, pauses and fades reach it, and that drives
// the clip's automation through per-identity volume factors.
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Music/Contexts/ISeMusicChild.h"

namespace SE
{
class CSeSegmentPlayContext;
struct SeTrackClip;

// What a segment context hands down the play of a clip; the track fills in the instance it made.
struct SeMusicClipPlay
{
    CSeSegmentPlayContext* context = nullptr;
    const SeTrackClip* clip = nullptr;
    SeInt32 sourceOffset = 0; // samples into the source
    class CSeMusicPlaybackInstance* instance = nullptr; // out
};

class CSeMusicPlaybackInstance final : public CSePlaybackInstance, public ISeMusicChild
{
public:
    CSeMusicPlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source, const SeNodePlayParams& params,
        const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter, CSeInstanceLimiter* busLimiter,
        const SeMusicClipPlay& clip);

    // Joins the segment context as its child, then the base.
    SERESULT Init() override;
    // Leaves the context (telling it the instance ended, unless the context stopped it).
    void Term(bool failed) override;
    // A music voice is placed by its context, never by a seek.
    void SeekToTime(SeReal32, bool) override {}
    void SeekToPercent(SeReal32, bool) override {}
    // A voice back from virtual goes on where the music stands, not where the voice left off: 1
    // with the source positioned there, 2 when the clip has nothing left to play.
    SeSourceStart PrepareSourceStart() override;

    // ISeMusicChild. A stop at an offset lets the voice play the frame out and ends it at the
    // next frame. Resume also serves the playback instance's own resume: the pause factor is full.
    void Stop(SeUInt32 stopOffset) override;
    void Pause() override;
    void Resume() override;
    void ApplyFade(const void* identity, SeReal32 value) override;
    void AddRef() override {}
    void Release() override {}

    // A clip with fade-in automation starts on a frame boundary: the nearer one, or the next when
    // the source has not enough samples before it.
    void AlignStartToFrame();
    // Automation of the given type (SeClipAutomation::Type) reached value.
    void SetAutomationValue(SeUInt32 type, SeReal32 value);
    // The hierarchy's parameters, with the clip's low-pass automation on top.
    void CalcParametersIfNeeded() override;
    void SetFadeOutFlag() { m_musicFlags |= Music_FadeOut; }
    const SeTrackClip& Clip() const { return *m_pClip; }
    SeUInt32 PendingStopOffset() const { return m_stopOffset; }
    // A stop due at an offset of this frame; once it has passed, the frames the voice still takes
    // to stop are silent.
    SeUInt32 FrameStopOffset() const override
    {
        return m_stopPassed ? 0 : m_stopDue ? m_stopOffset : SE_NO_STOP_OFFSET;
    }

    // The stops due at an offset of the last frame take effect now: the voice has played that frame.
    static void RunDueStops();

private:
    enum : SeUInt8
    {
        Music_FadeOut = 1,
    };
    void PositionSource(SeInt64 sourceOffset);
    void LeaveDueStops();

    CSeSegmentPlayContext* m_pContext;
    const SeTrackClip* m_pClip;
    SeUInt32 m_stopOffset = SE_NO_STOP_OFFSET;
    SeInt64 m_sourcePosition = 0;
    SeReal32 m_clipLowPass = 0.0f;
    SeUInt8 m_musicFlags = 0;
    bool m_stopDue = false;
    bool m_stopPassed = false;
    CSeMusicPlaybackInstance* m_pNextDue = nullptr;
};
} // namespace SE
