#pragma once
// A music segment: tracks played on one timeline, its length, and its cues (the entry cue first,
// the exit cue last, user cues between). Positions inside a segment count in samples from the
// entry cue, negative before it. Every scheduler finds the segment's sync points here.
#include "Events/SeCallback.h"
#include "Music/Nodes/CSeMusicNodeBase.h"

namespace SE
{
struct SeMusicCue
{
    SeUniqueID id = 0;
    SeUInt32 position = 0; // samples from the segment's start
    char* name = nullptr; // owned, zero-terminated; null without a name
};

// Lines of the meter in a window of a segment.
struct SeMusicSyncCounts
{
    SeUInt32 bars = 0;
    SeUInt32 beats = 0;
    SeUInt32 gridLines = 0;
};

class CSeMusicSegmentNode final : public CSeMusicNodeBase
{
public:
    static CSeMusicSegmentNode* Create(SeUniqueID id);
    // The loaded segment of that id, referenced for the caller; null when there is none.
    static CSeMusicSegmentNode* FindAndAddRef(SeUniqueID id);
    // Item type 10: the music node part, then the duration and the cues. 7 for a duration or cue
    // that is no sample count, cues out of order or past the duration, or counts past the item.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_MusicSegment; }
    // Tracks only.
    SERESULT ValidateChild(const CSeHierarchyNode* child) const override;
    // A seek reaches the contexts that play the segment; other kinds as for every music node.
    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;
    // A single-segment context; null for a segment without cues.
    CSeMusicSyncContext* CreatePlayContext(
        CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params) override;

    SeUInt32 CueCount() const { return m_cues.Length(); }
    const SeMusicCue& Cue(SeUInt32 index) const { return m_cues[index]; }
    SeInt32 Duration() const { return m_duration; }
    // Entry cue to exit cue, and the parts before and after (0 without cues).
    SeInt32 PreEntryDuration() const { return m_cues.IsEmpty() ? 0 : static_cast<SeInt32>(m_cues[0].position); }
    SeInt32 ActiveDuration() const
    {
        return m_cues.IsEmpty() ? 0 : static_cast<SeInt32>(m_cues[m_cues.Length() - 1].position - m_cues[0].position);
    }
    SeInt32 PostExitDuration() const
    {
        return m_cues.IsEmpty() ? 0 : m_duration - static_cast<SeInt32>(m_cues[m_cues.Length() - 1].position);
    }

    // The next point of the sync type from segment position p (after it with skip), with the cue
    // it falls on (in: the cue filter of NextCue and NextUserCue): 1, or 2 when there is none
    // before the exit cue.
    SERESULT FindExitSyncPoint(SeInt32 p, SeUInt32 syncType, SeUniqueID& cueId, bool skip, SeInt32& position) const;
    // The first line offset + k x period past p (p + 1 with skip); a period of 0 gives p + 1.
    SERESULT NextGridPoint(SeInt32 p, SeUInt32 period, SeUInt32 offset, bool skip, SeInt32& position) const;
    // The first cue at or after p passing the filter, else the exit cue: always found.
    void FindNextCue(SeInt32 p, SeUniqueID& cueId, bool skip, SeInt32& position) const;
    // The first user cue strictly after p passing the filter: 1, or 2.
    SERESULT FindNextUserCue(SeInt32 p, SeUniqueID& cueId, SeInt32& position) const;

    // Where a destination of a transition starts: by the jump kind of its flags, from the
    // source's position or a random cue (filtered by the destination's own filter, or with the
    // match-source-cue flag by sourceFilter).
    void ComputeEntryPosition(SeUInt16 jumpFlags, SeInt32 sourcePosition, SeUniqueID sourceFilter, SeUniqueID ownFilter,
        SeInt32& position, SeUniqueID& cueId) const;
    void PickRandomCue(SeUniqueID filter, bool userCuesOnly, SeInt32& position, SeUniqueID& cueId) const;
    // The segment position of the cue (but the exit cue) nearest to position; ties keep the
    // earlier one.
    SeInt32 FindNearestCue(SeInt32 position) const;

    // The bars, beats and grid lines in [a, a + n), counted between the entry and the exit cue;
    // only the kinds of lines asked for (SeCallback_MusicSyncBar, Beat and Grid), the others 0.
    SeMusicSyncCounts CountSyncPointsInWindow(SeInt64 a, SeInt64 n,
        SeUInt32 lines = SeCallback_MusicSyncBar | SeCallback_MusicSyncBeat | SeCallback_MusicSyncGrid) const;
    // Tells the playing id of every user cue in [a, a + n), in order.
    void NotifyCuesInWindow(SeInt64 a, SeInt64 n, SePlayingID playingId) const;
    // The first position at or after p where a music sync notification of the flags (entry, exit,
    // bar, beat, grid line, user cue) falls; SeInt64's largest value when there is none.
    SeInt64 NextNotificationFrom(SeInt64 p, SeUInt32 flags) const;
    // Beat, bar, grid and grid offset in seconds, as music notifications carry them.
    void MeterDurations(SeReal32 durations[4]) const;

    // Cue jump kinds of transition destinations.
    enum : SeUInt16
    {
        Jump_EntryCue = 0,
        Jump_SameTime = 1,
        Jump_RandomCue = 2,
        Jump_RandomUserCue = 3,
        Jump_KindMask = 7,
        Jump_PlayPreEntry = 0x8,
        Jump_MatchSourceCue = 0x10,
    };

private:
    explicit CSeMusicSegmentNode(SeUniqueID id) : CSeMusicNodeBase(id) {}
    ~CSeMusicSegmentNode() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SERESULT ReadCues(CSeBankView& view);
    void FreeCues();
    SERESULT ApplySeek(const SeNodeActionParams& params);

    CSeArray<SeMusicCue, 4> m_cues;
    SeInt32 m_duration = 0;
};
} // namespace SE
