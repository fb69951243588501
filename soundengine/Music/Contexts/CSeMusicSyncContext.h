#pragma once
// A context with a timeline of its own, which can be the top of a tree: it shares its tree's
// sequencer and places its timeline's origin on its parent's (or, at the top, on the sequencer's
// clock).
#include "Memory/SeNew.h"
#include "Music/Contexts/CSeMusicPlayContext.h"
#include "Music/Nodes/CSeMusicTransitionNode.h"
#include "Music/SeMusicTypes.h"

namespace SE
{
class CSeMusicNodeBase;
class CSeMusicSequencer;
class CSeRegisteredObj;
class CSeScheduleWindowIterator;
struct SeCustomParams;
struct SePendingStateChange;

// Scheduled items at or after the position are cancelled (with the flag set).
struct SeMusicCut
{
    SeInt64 position = 0;
    bool active = false;
};

class CSeMusicSyncContext : public CSeMusicPlayContext
{
public:
    // Under a parent: joins its children and its sequencer (1). At the top: the music engine lists
    // it and makes its sequencer (its result).
    SERESULT Init(CSeRegisteredObj* gameObj, const SeCustomParams& params);

    // The context's set-up is over.
    virtual void EndStartup() {}
    // Runs frames samples from time on the parent's timeline.
    virtual void Process(SeInt64 time, SeUInt32 frames, const SeMusicCut& cut) = 0;
    // After a top-level frame, the clock already past it: the last clock value from which a frame
    // of frames samples would have nothing to do, as the music stands (SeDue_Now: the next frame
    // has something).
    virtual SeInt64 IdleThrough(SeUInt32) const { return SeDue_Now; }
    // Places the music to start from the source position (with the destination part of a rule, or
    // none; sourceCue: the cue the source's sync point fell on, which a destination matching the
    // source's cue enters at): how long it must run before its musical start.
    virtual SeInt64 PrepareStart(const SeMusicTransitionRule::Destination*, SeInt32, SeUniqueID) { return 0; }
    // A schedule-window iterator enters the context: its window current now (or its first). A
    // context without scheduled music leaves it empty.
    virtual void EnterWindows(CSeScheduleWindowIterator&) {}
    // A switch change held while a transition above ran may happen now.
    virtual void ProcessPendingSwitch() {}
    // The earliest time a clip plays and the earliest musical start of the scheduled segments,
    // on this context's timeline; false when nothing is scheduled.
    virtual bool GetLookAheadBounds(SeInt64& playTime, SeInt64& startPosition) const = 0;
    // The node the context plays, or null.
    virtual CSeMusicNodeBase* GetNode() const = 0;
    virtual bool IsPlayingWithoutStop() const { return IsPlaying() || IsIdle(); }
    // Stops so that nothing sounds after the position on this timeline.
    virtual void StopAt(SeInt64 position) = 0;
    // Seeking: only a single segment can; the snapped time or fraction is written back.
    virtual SERESULT SeekToTime(SeTimeMs& ms, bool snap);
    virtual SERESULT SeekToPercent(SeReal32& fraction, bool snap);
    // The segment of the window playing now: 2 when there is none.
    virtual SERESULT GetSegmentInfo(SeSegmentInfo& info) const;

    // Held state changes. The delay in samples from now (time on this timeline) to the next point
    // where the group's changes may happen: a sync point the playing segment's tracks and nodes
    // registered for the group (or, past its end, the next segment's), with the window depth and
    // time that stand for it; 0 when the change need not wait.
    virtual SeInt64 FindStateSyncPoint(SeStateGroupID group, SeInt64 now, SeUInt32& depth, SeInt64& time);
    // Carries the change to the point found; 2 when it cannot.
    virtual SERESULT ScheduleStateChange(SePendingStateChange* change, SeUInt32 depth, SeInt64 time);

    void MarkStopped() override;
    // The context as a playlist, when it is one.
    virtual class CSePlaylistPlayContext* AsPlaylist() { return nullptr; }
    // The sequencer's clock on this context's timeline.
    SeInt64 Now() const;

    CSeMusicSequencer* Sequencer() const { return m_pSequencer; }
    void SetSequencer(CSeMusicSequencer* sequencer) { m_pSequencer = sequencer; }
    SeInt64 Offset() const { return m_offset; }
    void SetOffset(SeInt64 offset)
    {
        m_offset = offset;
        ScheduleChanged();
    }
    // The offsets of the context and every ancestor.
    SeInt64 GetAbsoluteOffset() const;
    // How long the context plays clips ahead of its musical start.
    SeInt32 GetLookAheadOffset() const;

    CSeMusicSyncContext* NextTopLevel() const { return m_pNextTopLevel; }
    void SetNextTopLevel(CSeMusicSyncContext* next) { m_pNextTopLevel = next; }

protected:
    explicit CSeMusicSyncContext(CSeMusicSyncContext* parent) : CSeMusicPlayContext(parent) {}
    void LeaveTopLevel() override;

    // A context made of the arguments (its node and parent, null at the top) and started up by its
    // Init, referenced for the caller; one whose start-up fails is stopped and let go (null).
    template <class TContext, class... TArgs>
    static TContext* MakeStarted(CSeRegisteredObj* gameObj, const SeCustomParams& params, TArgs... args)
    {
        auto* context = SeNew<TContext>(g_DefaultPoolId, args...);
        if (!context)
            return nullptr;
        if (context->Init(gameObj, params) != SE_Success)
        {
            context->Stop(0);
            context->Release();
            return nullptr;
        }
        return context;
    }

    CSeMusicSequencer* m_pSequencer = nullptr;
    SeInt64 m_offset = 0;

private:
    CSeMusicSyncContext* m_pNextTopLevel = nullptr;
};
} // namespace SE
