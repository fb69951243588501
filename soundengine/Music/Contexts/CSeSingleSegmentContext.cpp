#include "Music/Contexts/CSeSingleSegmentContext.h"

#include "Base/CSeAudioClock.h"
#include "Memory/SeNew.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSeSegmentPlayContext.h"

#include <algorithm>
#include <cmath>

namespace SE
{
CSeSingleSegmentContext* CSeSingleSegmentContext::Create(
    CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    if (!segment || segment->CueCount() == 0)
        return nullptr;
    return MakeStarted<CSeSingleSegmentContext>(gameObj, params, segment, parent);
}

CSeSingleSegmentContext::CSeSingleSegmentContext(CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent)
    : CSeChainedSegmentsBase(parent), m_pSegment(segment)
{
    m_pSegment->AddRef();
}

CSeSingleSegmentContext::~CSeSingleSegmentContext()
{
    DropItems();
    m_pSegment->Release();
}

CSeMusicNodeBase* CSeSingleSegmentContext::GetNode() const
{
    return m_pSegment;
}

SERESULT CSeSingleSegmentContext::Init(CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    if (CSeMusicSyncContext::Init(gameObj, params) != SE_Success)
        return SE_Fail;
    SeInt64 lookAhead = 0;
    if (Schedule(-m_pSegment->PreEntryDuration(), lookAhead) != SE_Success)
        return SE_Fail;
    SetOffset(lookAhead);
    return SE_Success;
}

SERESULT CSeSingleSegmentContext::Schedule(SeInt32 position, SeInt64& lookAhead)
{
    const SeInt32 end = m_pSegment->ActiveDuration() + m_pSegment->PostExitDuration();
    if (position >= end)
        return SE_Fail;
    CSeSegmentPlayContext* segment = CSeSegmentPlayContext::Create(m_pSegment, this);
    if (!segment)
        return SE_Fail;
    CSeScheduledItem* item = AppendItem(0, segment);
    // The item holds the context now, or nothing does.
    segment->Release();
    if (!item)
        return SE_Fail;
    SetOffset(0);
    lookAhead = PrepareStart(nullptr, position, 0);
    item->SetStop(0, SeCurveInterpolation_Linear, end);
    // The exit cue, a point for the sync searches.
    return AppendItem(m_pSegment->ActiveDuration(), nullptr) ? SE_Success : SE_Fail;
}

SERESULT CSeSingleSegmentContext::GetSegmentInfo(SeSegmentInfo& info) const
{
    auto* self = const_cast<CSeSingleSegmentContext*>(this);
    CSeScheduleWindowIterator it(self, true);
    if (!it.IsValid() || !m_pSequencer)
        return SE_Fail;
    const SeInt64 now = static_cast<SeInt64>(m_pSequencer->Clock()) - GetAbsoluteOffset();
    return it.Item()->GetSegmentInfo(it.Item()->Context() ? it.ToSegment(now) : 0, info);
}

SERESULT CSeSingleSegmentContext::SeekToTime(SeTimeMs& ms, bool snap)
{
    const SeInt64 perMs = CSeAudioClock::SampleRate() / 1000;
    SeInt64 position = std::max<SeInt64>(static_cast<SeInt64>(ms) * perMs, -m_pSegment->PreEntryDuration());
    position = std::min<SeInt64>(position, m_pSegment->ActiveDuration() + m_pSegment->PostExitDuration());
    if (snap)
    {
        position = m_pSegment->FindNearestCue(static_cast<SeInt32>(position));
        ms = SamplesToMs(position);
    }
    return Seek(static_cast<SeInt32>(position));
}

SERESULT CSeSingleSegmentContext::SeekToPercent(SeReal32& fraction, bool snap)
{
    const SeInt32 active = m_pSegment->ActiveDuration();
    SeInt32 position = static_cast<SeInt32>(fraction * static_cast<SeReal32>(active));
    if (snap)
    {
        position = m_pSegment->FindNearestCue(position);
        fraction = active > 0 ? static_cast<SeReal32>(position) / static_cast<SeReal32>(active) : 0.0f;
    }
    return Seek(position);
}

SERESULT CSeSingleSegmentContext::Seek(SeInt32 position)
{
    if (!IsIdle() && !IsPlaying())
        return SE_Fail;
    AddRef();
    for (ISeMusicChild* child = m_pFirstChild; child; child = child->NextSibling())
        child->AddRef();
    for (ISeMusicChild* child = m_pFirstChild; child;)
    {
        ISeMusicChild* next = child->NextSibling();
        child->Stop(0);
        child->Release();
        child = next;
    }
    DropItems();
    SeInt64 lookAhead = 0;
    const SERESULT result = Schedule(position, lookAhead);
    if (result == SE_Success)
    {
        const SeInt64 parentOffset = m_pParent ? static_cast<CSeMusicSyncContext*>(m_pParent)->GetAbsoluteOffset() : 0;
        SetOffset(static_cast<SeInt64>(m_pSequencer->Clock()) + lookAhead - parentOffset);
    }
    else
    {
        StopWithFade(SeMusicFade{0, SeCurveInterpolation_Linear, 0}, 0);
    }
    Release();
    return result;
}
} // namespace SE
