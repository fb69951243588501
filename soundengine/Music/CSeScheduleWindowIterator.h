#pragma once
// Walks a context's music window by window: each window is the span of one scheduled item on its
// chain's timeline, up to the next item (or to the start of a later switch child); the last one
// is open-ended. Switch contexts on the way are descended into, their records stacked, so that
// times are those of the iterated context's timeline. Sync points, notifications and held actions
// are placed through it.
#include "Music/SeMusicTypes.h"

namespace SE
{
class CSeChainedSegmentsBase;
class CSeMusicSegmentNode;
class CSeMusicSyncContext;
class CSeScheduledItem;
class CSeSwitchPlayContext;
struct SeSwitchChildRecord;

class CSeScheduleWindowIterator
{
public:
    // Switch children nested deeper than this are not walked.
    static constexpr SeUInt32 MaxDepth = 32;

    // The window current now, or the first one with lookAhead.
    CSeScheduleWindowIterator(CSeMusicSyncContext* context, bool lookAhead);

    bool IsValid() const { return m_pItem != nullptr; }
    // At the end of a chain's items the chain is extended unless noExtension.
    void Next(bool noExtension = false);
    // Recomputes the current window, the chain having changed.
    void Refresh();

    CSeScheduledItem* Item() const { return m_pItem; }
    CSeMusicSegmentNode* Segment() const;
    CSeChainedSegmentsBase* Chain() const { return m_pChain; }
    bool IsLookAhead() const { return m_lookAhead; }
    bool IsLast() const { return m_last; }
    // On the iterated context's timeline.
    SeInt64 Start() const;
    SeInt64 Length() const { return m_length; }
    // A time of the iterated context's timeline as a segment position of the window's item, and
    // back.
    SeInt64 ToSegment(SeInt64 time) const;
    SeInt64 FromSegment(SeInt64 position) const;
    // The segment position of the time is the window segment's exit cue.
    bool IsAtExitCue(SeInt64 time) const;

    // The switch records the window lies in, outermost first.
    SeUInt32 Depth() const { return m_depth; }
    SeSwitchChildRecord* RecordAt(SeUInt32 level) const { return m_stack[level].record; }

    // The next point of the sync type at or after time T (after it with skip) in this window: 1
    // with the time; 2 when it lies beyond the window (or there is none in the segment).
    SERESULT FindSyncPoint(SeInt64 time, SeUInt32 syncType, SeUniqueID& cueFilter, bool skip, bool allowWithoutSegment,
        SeInt64& syncTime) const;

    // Descending: a switch's record is entered (false past the depth limit).
    bool Push(CSeSwitchPlayContext* context, SeSwitchChildRecord* record);

private:
    friend class CSeChainedSegmentsBase;

    struct Level
    {
        CSeSwitchPlayContext* context;
        SeSwitchChildRecord* record;
        SeInt64 offset; // the stacked offsets above this record's child
    };

    // Enters the record at level (the stack cut back to it) and its child's first window.
    void EnterRecord(SeUInt32 level, SeSwitchChildRecord* record);
    // A later record of a switch on the stack that starts within the window ends it there.
    void ClampToLaterRecord();

    CSeChainedSegmentsBase* m_pChain = nullptr;
    CSeScheduledItem* m_pItem = nullptr;
    SeInt64 m_length = 0;
    SeInt64 m_stackOffset = 0;
    Level m_stack[MaxDepth];
    SeUInt32 m_depth = 0;
    SeInt32 m_clampLevel = -1;
    bool m_last = true;
    bool m_lookAhead;
    bool m_notSegmentAware = false;
};
} // namespace SE
