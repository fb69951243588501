#include "Music/CSeScheduleWindowIterator.h"

#include "Music/Contexts/CSeChainedSegmentsBase.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/CSeScheduledItem.h"

#include <algorithm>
#include <limits>

namespace SE
{
CSeScheduleWindowIterator::CSeScheduleWindowIterator(CSeChainedSegmentsBase* chain, bool lookAhead)
    : m_pChain(chain), m_lookAhead(lookAhead)
{
    m_pChain->FirstWindow(*this);
}

void CSeScheduleWindowIterator::Next(bool noExtension)
{
    m_pChain->NextWindow(*this, noExtension);
}

CSeMusicSegmentNode* CSeScheduleWindowIterator::Segment() const
{
    return m_pItem ? m_pItem->Segment() : nullptr;
}

SeInt64 CSeScheduleWindowIterator::Start() const
{
    return std::max<SeInt64>(0, m_pItem->Time() - m_pChain->Base());
}

SeInt64 CSeScheduleWindowIterator::ToSegment(SeInt64 time) const
{
    return time + m_pChain->Base() - m_pItem->Time();
}

SeInt64 CSeScheduleWindowIterator::FromSegment(SeInt64 position) const
{
    return position + m_pItem->Time() - m_pChain->Base();
}

SERESULT CSeScheduleWindowIterator::FindSyncPoint(SeInt64 time, SeUInt32 syncType, SeUniqueID& cueFilter, bool skip,
    bool allowWithoutSegment, SeInt64& syncTime) const
{
    const SeInt64 t = std::max(time, Start());
    const CSeMusicSegmentNode* segment = Segment();
    if (!segment || m_notSegmentAware)
    {
        cueFilter = 0;
        if (!allowWithoutSegment && syncType != SeMusicSync_Immediate)
            return SE_Fail;
        syncTime = t;
    }
    else
    {
        const SeInt64 p =
            std::clamp<SeInt64>(ToSegment(t), std::numeric_limits<SeInt32>::min(), std::numeric_limits<SeInt32>::max());
        SeInt32 position = 0;
        const SERESULT result =
            segment->FindExitSyncPoint(static_cast<SeInt32>(p), syncType, cueFilter, skip, position);
        if (result != SE_Success)
            return result;
        syncTime = FromSegment(position);
    }
    if (!m_last && syncTime > Start() + m_length)
        return SE_Fail;
    return SE_Success;
}
} // namespace SE
