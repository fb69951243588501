#pragma once
// Walks a chain window by window: each window is the span of one scheduled item on the chain's
// timeline, up to the next item; the last one is open-ended. Sync points, notifications and held
// actions are placed through it.
#include "Music/SeMusicTypes.h"

namespace SE
{
class CSeChainedSegmentsBase;
class CSeMusicSegmentNode;
class CSeScheduledItem;

class CSeScheduleWindowIterator
{
public:
    // The window current now, or the first one with lookAhead.
    CSeScheduleWindowIterator(CSeChainedSegmentsBase* chain, bool lookAhead);

    bool IsValid() const { return m_pItem != nullptr; }
    void Next(bool noExtension = false);

    CSeScheduledItem* Item() const { return m_pItem; }
    CSeMusicSegmentNode* Segment() const;
    CSeChainedSegmentsBase* Chain() const { return m_pChain; }
    bool IsLookAhead() const { return m_lookAhead; }
    bool IsLast() const { return m_last; }
    // On the chain's timeline.
    SeInt64 Start() const;
    SeInt64 Length() const { return m_length; }
    // A time of the chain's timeline as a segment position of the window's item, and back.
    SeInt64 ToSegment(SeInt64 time) const;
    SeInt64 FromSegment(SeInt64 position) const;

    // The next point of the sync type at or after time T (after it with skip) in this window: 1
    // with the time; 2 when it lies beyond the window (or there is none in the segment).
    SERESULT FindSyncPoint(SeInt64 time, SeUInt32 syncType, SeUniqueID& cueFilter, bool skip, bool allowWithoutSegment,
        SeInt64& syncTime) const;

private:
    friend class CSeChainedSegmentsBase;

    CSeChainedSegmentsBase* m_pChain;
    CSeScheduledItem* m_pItem = nullptr;
    SeInt64 m_length = 0;
    bool m_last = true;
    bool m_lookAhead;
    bool m_notSegmentAware = false;
};
} // namespace SE
