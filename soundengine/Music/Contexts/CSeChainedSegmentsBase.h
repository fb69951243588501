#pragma once
// A context whose timeline holds a chain of scheduled items in ascending time, each placing one
// segment (or a point) on it; base is the chain time the timeline's origin maps to. Playlists
// extend the chain as it plays; a single segment is a chain of its segment and its exit.
#include "Memory/SeNew.h"
#include "Music/Contexts/CSeMusicSyncContext.h"

namespace SE
{
class CSeScheduledItem;
class CSeScheduleWindowIterator;
class CSeSegmentPlayContext;

class CSeChainedSegmentsBase : public CSeMusicSyncContext
{
public:
    ~CSeChainedSegmentsBase() override;

    // Whether sync points may be searched in the chain's segments.
    virtual bool AllowsSegmentSync() const { return true; }
    // Schedules one more item at the end: true when one was added.
    virtual bool ExtendChain() { return false; }
    // Keeps what the frame from chain time t needs scheduled.
    virtual void PrepareFrame(SeInt64) {}
    // The last chain time t for which PrepareFrame(t) has nothing to do (SeDue_Now: none).
    virtual SeInt64 PreparedThrough() const { return SeDue_Never; }
    // No item is added any more: the last one.
    virtual CSeScheduledItem* EndChain() { return m_pTail; }

    SeInt64 PrepareStart(
        const SeMusicTransitionRule::Destination* destination, SeInt32 position, SeUniqueID sourceCue) override;

    void Process(SeInt64 time, SeUInt32 frames, const SeMusicCut& cut) override;
    SeInt64 IdleThrough(SeUInt32 frames) const override;
    bool GetLookAheadBounds(SeInt64& playTime, SeInt64& startPosition) const override;
    bool IsPlayingWithoutStop() const override;
    void StopAt(SeInt64 position) override;
    // Every item goes.
    void MarkStopped() override;
    // The iterator starts at the window current now (or at the first with lookAhead).
    void EnterWindows(CSeScheduleWindowIterator& it) override;
    // The next window; at the end of the items the chain is extended unless noExtension.
    void NextWindow(CSeScheduleWindowIterator& it, bool noExtension);

    CSeScheduledItem* FirstItem() const { return m_pHead; }
    CSeScheduledItem* LastItem() const { return m_pTail; }
    SeInt64 Base() const { return m_base; }

protected:
    explicit CSeChainedSegmentsBase(CSeMusicSyncContext* parent) : CSeMusicSyncContext(parent) {}

    // A new item at the tail; null when memory runs out.
    CSeScheduledItem* AppendItem(SeInt64 time, CSeSegmentPlayContext* context);
    void DropItems();

    CSeScheduledItem* m_pHead = nullptr;
    CSeScheduledItem* m_pTail = nullptr;
    SeInt64 m_base = 0;

private:
    friend class CSeScheduleWindowIterator;
    // Sets the window of the iterator's item.
    void MeasureWindow(CSeScheduleWindowIterator& it, bool noExtension);
};
} // namespace SE
