#pragma once
// The clock of one top-level music context and what its tree shares: the posting event's playing
// id, custom parameters and game object, and the records of the stingers it plays.
#include "Events/SeCustomParams.h"
#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Sync/CSeTriggerHandler.h"

namespace SE
{
class CSeMusicSegmentNode;
class CSeRegisteredObj;
struct SePendingStateChange;

// A stinger being played or still blocking repeats of its trigger.
struct SeStingerRecord
{
    SeStingerRecord* next = nullptr;
    CSeMusicSyncContext* context = nullptr; // a reference held; null once finished
    SeTriggerID triggerId = 0; // 0 once cancelled
    SeUniqueID segmentId = 0;
    SeInt64 syncTime = 0;
    SeInt64 dontRepeat = 0;
    SeInt64 lookAhead = 0;
    SeInt64 duration = 0;
    bool mayRetrigger = false;
};

class CSeMusicSequencer final : public CSeTriggerHandler
{
public:
    CSeMusicSequencer(CSeMusicSyncContext* topLevel, const SeCustomParams& params, CSeRegisteredObj* gameObj);
    ~CSeMusicSequencer();
    CSeMusicSequencer(const CSeMusicSequencer&) = delete;
    CSeMusicSequencer& operator=(const CSeMusicSequencer&) = delete;

    // A trigger posted for the sequencer's game object (or all): its stinger.
    void OnTrigger(SeTriggerID trigger) override { HandleTrigger(trigger, false); }
    // Finds the stinger the playing segment (or its ancestors) defines for the trigger and
    // schedules it at its sync point; retrigger looks from the next segment on.
    void HandleTrigger(SeTriggerID trigger, bool retrigger);

    // One tick of frames samples: the top-level context runs them while it plays or stops and is
    // not paused, and the clock moves on. A frame the music was found to have nothing due in, no
    // schedule having changed since, only moves the clock.
    void Advance(SeUInt32 frames)
    {
        if (static_cast<SeInt64>(m_clock) <= m_idleThrough && m_idleGeneration == m_pTopLevel->ScheduleGeneration()
            && frames == m_idleFrames)
        {
            m_frameLength = frames;
            m_clock += frames;
            return;
        }
        RunFrame(frames);
    }

    // The frame's work once the top-level chain has run it: the music sync notifications of the
    // frame [time, time + frames) of the top-level timeline.
    void ProcessFrame(SeInt64 time, SeUInt32 frames);
    // Right after a frame's work: the time on the top-level timeline that a later frame must end
    // past for that work to have anything to do (SeDue_Now, SeDue_Never).
    SeInt64 NextFrameWorkDue(SeUInt32 frames) const;

    // The delay in samples from now to the next point where the group's state changes may happen
    // in this music (0: do not hold), with where it lies.
    SeInt64 FindStateSyncPoint(SeStateGroupID group, SeUInt32& depth, SeInt64& time);
    // Anchors the held change at the point found: 1, or 2.
    SERESULT ScheduleStateChange(SePendingStateChange* change, SeUInt32 depth, SeInt64 time);
    // Held actions a transition took out of the music they were anchored to: a stinger there is
    // stopped (and, when it may, looks again from the next segment); a held state change is
    // scheduled again.
    void RedispatchActions(SeScheduledActions& actions);
    // Frees every stinger record, releasing its context.
    void ClearStingerRecords();

    // A switch of this music was refused for nesting deeper than the schedule windows follow:
    // told through the engine's assert hook, once for the music.
    void ReportTooDeep(SeUniqueID switchId);

    SeUInt64 Clock() const { return m_clock; }
    // The clock on the top-level context's timeline.
    SeInt64 Now() const;
    SeUInt32 LastFrameLength() const { return m_frameLength; }
    CSeMusicSyncContext* TopLevel() const { return m_pTopLevel; }
    SePlayingID PlayingId() const { return m_params.playingId; }
    const SeCustomParams& CustomParams() const { return m_params; }
    CSeRegisteredObj* GameObj() const { return m_pGameObj; }
    SeStingerRecord* StingerRecords() const { return m_pStingers; }
    // The last clock value the music has nothing due at, as last found (below the clock: none).
    SeInt64 IdleThrough() const
    {
        return m_idleGeneration == m_pTopLevel->ScheduleGeneration() ? m_idleThrough : SeDue_Now;
    }

private:
    void RunFrame(SeUInt32 frames);
    // A record of the trigger still blocks repeats at now.
    bool CanPlayStinger(SeTriggerID trigger, SeInt64 now) const;
    // The stinger's segment under the top-level context with the time it starts before its
    // entry; null for segment id 0 or when it cannot be made.
    CSeMusicSyncContext* CreateStingerContext(SeUniqueID segmentId, SeInt64& lookAhead);
    // The stingers start, play, stop and let their contexts go; spent records go.
    void ProcessStingers(SeInt64 time, SeUInt32 frames);

    // Entry, bars, beats, grid lines, user cues and exit in each window the frame crosses.
    void NotifyWindow(SeInt64 time, SeUInt32 frames);
    void NotifySegment(const CSeMusicSegmentNode& segment, SeInt64 a, SeUInt32 frames, SeUInt32 flags);

    // Read by every frame, beside the clock: frames of m_idleFrames samples from clock values up
    // to m_idleThrough have nothing to do, while the schedule stands at m_idleGeneration.
    SeUInt64 m_clock = 0;
    SeInt64 m_idleThrough = SeDue_Now;
    SeUInt64 m_idleGeneration = 0;
    SeUInt32 m_idleFrames = 0;
    SeUInt32 m_frameLength = 0;
    CSeMusicSyncContext* m_pTopLevel;
    SeCustomParams m_params;
    CSeRegisteredObj* m_pGameObj;
    SeStingerRecord* m_pStingers = nullptr;
    // Where the last frame's sync notifications found the next one due.
    SeInt64 m_nextNotification = SeDue_Never;
    bool m_reportedTooDeep = false;
};
} // namespace SE
