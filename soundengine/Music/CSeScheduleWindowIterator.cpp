#include "Music/CSeScheduleWindowIterator.h"

#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSeChainedSegmentsBase.h"
#include "Music/Contexts/CSeSwitchPlayContext.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"

#include <algorithm>
#include <limits>

namespace SE
{
CSeScheduleWindowIterator::CSeScheduleWindowIterator(CSeMusicSyncContext* context, bool lookAhead)
    : m_lookAhead(lookAhead)
{
    context->EnterWindows(*this);
    if (m_pItem)
        ClampToLaterRecord();
}

void CSeScheduleWindowIterator::Next(bool noExtension)
{
    if (!m_pItem)
        return;
    if (m_clampLevel >= 0)
    {
        const SeUInt32 level = static_cast<SeUInt32>(m_clampLevel);
        EnterRecord(level, m_stack[level].record->next);
        return;
    }
    m_pChain->NextWindow(*this, noExtension);
    if (m_pItem)
        ClampToLaterRecord();
}

void CSeScheduleWindowIterator::Refresh()
{
    if (!m_pItem)
        return;
    m_pChain->MeasureWindow(*this, true);
    ClampToLaterRecord();
}

bool CSeScheduleWindowIterator::Push(CSeSwitchPlayContext* context, SeSwitchChildRecord* record)
{
    if (m_depth >= MaxDepth)
        return false;
    m_stack[m_depth] = Level{context, record, m_stackOffset};
    m_stackOffset += record->child->Offset();
    ++m_depth;
    return true;
}

void CSeScheduleWindowIterator::EnterRecord(SeUInt32 level, SeSwitchChildRecord* record)
{
    CSeSwitchPlayContext* context = m_stack[level].context;
    m_depth = level;
    m_stackOffset = m_stack[level].offset;
    m_pChain = nullptr;
    m_pItem = nullptr;
    m_length = 0;
    m_last = true;
    m_clampLevel = -1;
    if (!Push(context, record))
        return;
    record->child->EnterWindows(*this);
    if (m_pItem)
        ClampToLaterRecord();
}

void CSeScheduleWindowIterator::ClampToLaterRecord()
{
    m_clampLevel = -1;
    if (m_depth == 0)
        return;
    SeInt64 earliest = 0;
    const SeInt64 end = Start() + m_length;
    for (SeUInt32 level = 0; level < m_depth; ++level)
    {
        const SeSwitchChildRecord* later = m_stack[level].record->next;
        if (!later)
            continue;
        const SeInt64 start = m_stack[level].offset + later->child->Offset();
        if ((m_last || start < end) && (m_clampLevel < 0 || start < earliest))
        {
            earliest = start;
            m_clampLevel = static_cast<SeInt32>(level);
        }
    }
    if (m_clampLevel < 0)
        return;
    m_length = std::max<SeInt64>(0, earliest - Start());
    m_last = false;
}

CSeMusicSegmentNode* CSeScheduleWindowIterator::Segment() const
{
    return m_pItem ? m_pItem->Segment() : nullptr;
}

SeInt64 CSeScheduleWindowIterator::Start() const
{
    return m_stackOffset + std::max<SeInt64>(0, m_pItem->Time() - m_pChain->Base());
}

SeInt64 CSeScheduleWindowIterator::ToSegment(SeInt64 time) const
{
    return time - m_stackOffset + m_pChain->Base() - m_pItem->Time();
}

SeInt64 CSeScheduleWindowIterator::FromSegment(SeInt64 position) const
{
    return position + m_pItem->Time() - m_pChain->Base() + m_stackOffset;
}

bool CSeScheduleWindowIterator::IsAtExitCue(SeInt64 time) const
{
    const CSeMusicSegmentNode* segment = Segment();
    return segment && ToSegment(time) == segment->ActiveDuration();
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
