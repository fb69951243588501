#pragma once
// One segment (or only a point in time) placed on a chain's timeline: when its segment context
// starts and stops, with which fades, and the held state changes anchored to it.
#include "Base/CSeArray.h"
#include "Music/Contexts/CSeMusicPlayContext.h"
#include "Music/SeMusicTypes.h"

namespace SE
{
class CSeMusicSegmentNode;
class CSeSegmentPlayContext;
struct SePendingStateChange;
struct SeStingerRecord;

// An action held on an item until the music reaches it; time relative to the item's. A stinger
// anchor marks where a stinger plays, so that a transition cutting the music there moves it.
struct SeScheduledAction
{
    enum Kind : SeUInt32
    {
        StingerAnchor = 0,
        HeldStateChange = 1,
    };
    SeInt64 time = 0;
    Kind kind = HeldStateChange;
    SePendingStateChange* change = nullptr;
    SeStingerRecord* stinger = nullptr;
};
using SeScheduledActions = CSeArray<SeScheduledAction, 2>;

// Every frame walks each chain's items: what a frame reads of one lies in its first cache line.
class alignas(64) CSeScheduledItem
{
public:
    // An item of the chain; holds a reference on the context (may be null) and links it back to
    // the item.
    static CSeScheduledItem* Create(CSeMusicPlayContext* chain, SeInt64 time, CSeSegmentPlayContext* context);
    ~CSeScheduledItem();
    CSeScheduledItem(const CSeScheduledItem&) = delete;
    CSeScheduledItem& operator=(const CSeScheduledItem&) = delete;

    // Plays from segment position s (no earlier than a fade's offset): the play time moves back by
    // the streaming look-ahead. Returns how long before a the chain must start.
    SeInt64 SetPlayAt(SeInt64 a, SeInt32 s, const SeMusicFade& fade);
    void SetPlayFade(const SeMusicFade& fade);
    // A stop before the play time happens at it, with the fade shortened by the difference.
    void SetStop(SeTimeMs fadeTime, SeCurveInterpolation curve, SeInt32 time);
    // Stops at the exit cue, or at the segment's end.
    void SetStopAtExit(bool includePostExit);
    // Fades the context out from position x to its start position.
    void StopFromPosition(SeInt64 x);
    void StopAt(SeInt64 x);
    // Nothing more plays: held changes apply now and the context goes.
    void Drop();
    bool IsDone() const { return !m_pContext && !StopPending() && m_actions.IsEmpty(); }

    // The frame [r, r + frames) in segment positions, r = t - time.
    void Process(SeInt64 t, SeUInt32 frames, bool cancel);
    // After a frame: the chain time a later frame must end past to have anything to do here (its
    // play, its stop, a held action, its context's clips; SeDue_Now or SeDue_Never).
    SeInt64 NextDue() const;
    // The item's segment at segment position p: 1.
    SERESULT GetSegmentInfo(SeInt64 p, SeSegmentInfo& info) const;

    // Held actions, the newest first: 2 without memory.
    SERESULT AddAction(const SeScheduledAction& action);
    SERESULT AddHeldStateChange(SePendingStateChange* change, SeInt64 time);
    void ApplyHeldStateChanges();
    // Every action after segment position t, and every stinger anchor at it, moves to the list.
    void ExtractActions(SeScheduledActions& list, SeInt64 t);

    // The context stopped: the item lets it go. One that stops while the item runs its frame
    // leaves its segment to the frame's sync notifications.
    void DetachContext();
    // The segment whose lines the frame starting at segment position a crosses: the context's, or
    // the one whose context stopped within that frame (at its exit cue, say).
    CSeMusicSegmentNode* SegmentOfFrame(SeInt64 a) const;
    // Segment positions [from, until) that hold no music sync notification, as the last frame that
    // looked found them: a frame within them has nothing to tell.
    bool IsQuiet(SeInt64 a, SeInt64 frames) const { return a >= m_quietFrom && a + frames <= m_quietUntil; }
    void SetQuiet(SeInt64 from, SeInt64 until)
    {
        m_quietFrom = from;
        m_quietUntil = until;
    }
    // The segment position the frames from a on must end past to tell something: SeDue_Now when
    // the frame from a is not within the quiet span.
    SeInt64 QuietUntil(SeInt64 a) const { return a >= m_quietFrom ? m_quietUntil : SeDue_Now; }

    SeInt64 Time() const { return m_time; }
    CSeSegmentPlayContext* Context() const { return m_pContext; }
    CSeMusicSegmentNode* Segment() const;
    SeInt32 PlayTime() const { return m_playTime; }
    bool StopIssued() const { return (m_flags & Flag_StopIssued) != 0; }
    bool StopPending() const { return (m_flags & Flag_StopPending) != 0; }

    CSeScheduledItem* m_pNext = nullptr;

private:
    enum : SeUInt16
    {
        Flag_PlayPending = 0x1,
        Flag_StopPending = 0x2,
        Flag_StopIssued = 0x4,
    };
    CSeScheduledItem(CSeMusicPlayContext* chain, SeInt64 time, CSeSegmentPlayContext* context);
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    void RunActions(SeInt64 end);

    // Read by every frame.
    SeInt64 m_time;
    CSeSegmentPlayContext* m_pContext;
    SeScheduledActions m_actions;
    SeInt64 m_frameStart = 0;
    SeInt32 m_playTime = 0;
    SeInt32 m_stopTime = 0;
    SeUInt16 m_flags = 0;
    bool m_inFrame = false;
    // Read by the frames that tell or change something.
    SeInt64 m_quietFrom = 0;
    SeInt64 m_quietUntil = 0;
    CSeMusicSegmentNode* m_pEndedSegment = nullptr; // a reference held
    SeInt64 m_endedFrame = 0;
    SeMusicFade m_playFade;
    SeMusicFade m_stopFade;
    // The chain the item belongs to, which outlives it.
    CSeMusicPlayContext* m_pChain;
};
} // namespace SE
