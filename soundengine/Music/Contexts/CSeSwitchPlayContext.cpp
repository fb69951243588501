#include "Music/Contexts/CSeSwitchPlayContext.h"

#include "Events/CSePlayingIdMgr.h"
#include "Events/SeCallback.h"
#include "Memory/SeNew.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Music/Contexts/CSeSilentChainContext.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Nodes/CSeMusicSwitchNode.h"
#include "Base/CSeObjectIndex.h"
#include "Sync/SePreparedGameSyncGroup.h"

#include <algorithm>
#include <limits>

namespace SE
{
namespace
{
bool IsSwitch(const CSeMusicPlayContext* context)
{
    const CSeMusicNodeBase* node = static_cast<const CSeMusicSyncContext*>(context)->GetNode();
    return node && node->GetNodeKind() == SeNodeKind_MusicSwitch;
}
} // namespace

CSeSwitchPlayContext* CSeSwitchPlayContext::Create(
    CSeMusicSwitchNode* node, CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    return MakeStarted<CSeSwitchPlayContext>(gameObj, params, node, parent);
}

CSeSwitchPlayContext::CSeSwitchPlayContext(CSeMusicSwitchNode* node, CSeMusicSyncContext* parent)
    : CSeMusicSyncContext(parent), m_pNode(node)
{
    m_pNode->AddRef();
}

CSeSwitchPlayContext::~CSeSwitchPlayContext()
{
    UnsubscribeSwitchGroup();
    FreeRecords(m_pFirst);
    m_pNode->Release();
}

SERESULT CSeSwitchPlayContext::Init(CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    if (CSeMusicSyncContext::Init(gameObj, params) != SE_Success)
        return SE_Fail;
    const SeUInt32 groupType =
        m_pNode->GroupKind() == CSeMusicSwitchNode::StateGroup ? SeGroupType_State : SeGroupType_Switch;
    // Without the subscription the switch plays the child of the value it starts with.
    SubscribeSwitchGroup(m_pNode->GroupId(), groupType);
    const SeUInt32 value = GetSwitchValue(m_pSequencer ? m_pSequencer->GameObj() : gameObj);
    SERESULT result = SE_Success;
    if (m_pParent)
    {
        result = SetupFirstChild(value, false);
    }
    else
    {
        // At the top the first child enters from silence through the rules.
        result = SetupFirstChild(0, true);
        if (result == SE_Success)
            ChangeSwitch(value);
    }
    m_value = value;
    return result;
}

SERESULT CSeSwitchPlayContext::SetupFirstChild(SeUInt32 value, bool forceSilence)
{
    SeSwitchChildRecord* aside = m_pFirst;
    m_pFirst = m_pCurrent = nullptr;
    m_flags &= static_cast<SeUInt8>(~Flag_SwitchPending);
    SeUniqueID childId = 0;
    if (!forceSilence)
        m_pNode->GetChildForSwitch(value, childId);
    CSeMusicSyncContext* child = CreateChildContext(childId);
    SeSwitchChildRecord* record = child ? NewRecord(child) : nullptr;
    if (!record)
    {
        if (child)
        {
            child->Stop(0);
            child->Release();
        }
        m_pFirst = m_pCurrent = aside;
        return SE_Fail;
    }
    child->Release();
    AppendRecord(record);
    m_pCurrent = record;
    child->PrepareStart(nullptr, 0, 0);
    FreeRecords(aside);
    return SE_Success;
}

CSeMusicSyncContext* CSeSwitchPlayContext::CreateChildContext(SeUniqueID childId)
{
    CSeRegisteredObj* gameObj = m_pSequencer ? m_pSequencer->GameObj() : nullptr;
    const SeCustomParams params = m_pSequencer ? m_pSequencer->CustomParams() : SeCustomParams{};
    CSeMusicSyncContext* child = nullptr;
    if (childId != 0 && g_pIndex)
    {
        auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(childId, false));
        if (node && CSeMusicNodeBase::IsMusicNode(node))
        {
            auto* music = static_cast<CSeMusicNodeBase*>(node);
            // The schedule windows follow one switch per level of their stack: a switch deeper
            // than that (a bank's switch that nests itself, say) would never be reached, and
            // plays silence instead.
            if (music->GetNodeKind() == SeNodeKind_MusicSwitch && SwitchDepth() >= CSeScheduleWindowIterator::MaxDepth)
            {
                if (m_pSequencer)
                    m_pSequencer->ReportTooDeep(childId);
            }
            else
            {
                child = music->CreatePlayContext(this, gameObj, params);
            }
        }
        if (node)
            node->Release();
    }
    return child ? child : CSeSilentChainContext::Create(this, gameObj, params);
}

SeSwitchChildRecord* CSeSwitchPlayContext::NewRecord(CSeMusicSyncContext* child)
{
    auto* record = SeNew<SeSwitchChildRecord>(g_DefaultPoolId);
    if (!record)
        return nullptr;
    record->child = child;
    child->AddRef();
    return record;
}

void CSeSwitchPlayContext::AppendRecord(SeSwitchChildRecord* record)
{
    if (SeSwitchChildRecord* last = LastRecord())
        last->next = record;
    else
        m_pFirst = record;
    record->next = nullptr;
}

SeSwitchChildRecord* CSeSwitchPlayContext::LastRecord() const
{
    SeSwitchChildRecord* last = m_pFirst;
    while (last && last->next)
        last = last->next;
    return last;
}

void CSeSwitchPlayContext::DeleteRecord(SeSwitchChildRecord* record)
{
    record->child->Release();
    SeDelete(g_DefaultPoolId, record);
}

void CSeSwitchPlayContext::FreeRecords(SeSwitchChildRecord* records)
{
    while (SeSwitchChildRecord* record = records)
    {
        records = record->next;
        record->child->Stop(0);
        DeleteRecord(record);
    }
}

SeSwitchChildRecord* CSeSwitchPlayContext::TakeOutAfter(SeSwitchChildRecord* record)
{
    SeSwitchChildRecord* out = record->next;
    record->next = nullptr;
    for (const SeSwitchChildRecord* r = out; r; r = r->next)
        if (r == m_pCurrent)
            m_pCurrent = record;
    return out;
}

SeUInt32 CSeSwitchPlayContext::SwitchDepth() const
{
    SeUInt32 depth = 0;
    for (const CSeMusicPlayContext* context = this; context; context = context->Parent())
        depth += IsSwitch(context);
    return depth;
}

bool CSeSwitchPlayContext::AncestorInTransition() const
{
    for (const CSeMusicPlayContext* context = m_pParent; context; context = context->Parent())
        if (IsSwitch(context) && static_cast<const CSeSwitchPlayContext*>(context)->InTransition())
            return true;
    return false;
}

void CSeSwitchPlayContext::OnSwitchChanged(SeUInt32 value, CSeRegisteredObj* gameObj)
{
    if (GroupType() != SeGroupType_State && (!m_pSequencer || gameObj != m_pSequencer->GameObj()))
        return;
    if (value == m_value)
        return;
    m_value = value;
    AddRef();
    if (AncestorInTransition())
    {
        m_pendingValue = value;
        m_flags |= Flag_SwitchPending;
    }
    else
    {
        ChangeSwitch(value);
        ProcessPendingSwitch();
    }
    Release();
}

void CSeSwitchPlayContext::ChangeSwitch(SeUInt32 value)
{
    if (!IsIdle() && !IsPlaying())
        return;
    m_flags &= static_cast<SeUInt8>(~Flag_SwitchPending);
    SeUniqueID childId = 0;
    m_pNode->GetChildForSwitch(value, childId);
    CSeMusicSyncContext* next = CreateChildContext(childId);
    if (!next)
        return;
    if (ScheduleSwitchTransition(childId, next))
        next->EndStartup();
    next->Release();
}

void CSeSwitchPlayContext::ProcessPendingSwitch()
{
    if ((IsIdle() || IsPlaying()) && (m_flags & Flag_SwitchPending))
        ChangeSwitch(m_pendingValue);
    if (InTransition() || AncestorInTransition())
        return;
    for (SeSwitchChildRecord* record = m_pFirst; record; record = record->next)
        record->child->ProcessPendingSwitch();
}

SeSwitchChildRecord* CSeSwitchPlayContext::GetActiveRecord() const
{
    SeSwitchChildRecord* active = m_pCurrent ? m_pCurrent : m_pFirst;
    while (active && active->next)
    {
        const CSeMusicSyncContext* later = active->next->child;
        const bool started = (later->IsPlaying() || later->IsStopping()) && !later->IsPaused();
        if (active->child->IsPlayingWithoutStop() && !started)
            break;
        active = active->next;
    }
    return active;
}

void CSeSwitchPlayContext::EndStartup()
{
    for (SeSwitchChildRecord* record = m_pFirst; record; record = record->next)
        record->child->EndStartup();
}

SeInt64 CSeSwitchPlayContext::PrepareStart(
    const SeMusicTransitionRule::Destination* destination, SeInt32 position, SeUniqueID sourceCue)
{
    return m_pFirst ? m_pFirst->child->PrepareStart(destination, position, sourceCue) : 0;
}

void CSeSwitchPlayContext::EnterWindows(CSeScheduleWindowIterator& it)
{
    SeSwitchChildRecord* record = m_pFirst;
    if (!it.IsLookAhead())
    {
        const SeInt64 now = Now();
        while (record && record->next && record->next->child->Offset() < now)
            record = record->next;
    }
    if (record && it.Push(this, record))
        record->child->EnterWindows(it);
}

bool CSeSwitchPlayContext::GetLookAheadBounds(SeInt64& playTime, SeInt64& startPosition) const
{
    bool found = false;
    playTime = std::numeric_limits<SeInt64>::max();
    startPosition = std::numeric_limits<SeInt64>::max();
    // At the top the first record is the silence the music enters from.
    const SeSwitchChildRecord* record = !m_pParent && m_pFirst && m_pFirst->next ? m_pFirst->next : m_pFirst;
    for (; record; record = record->next)
    {
        SeInt64 play = 0;
        SeInt64 start = 0;
        if (!record->child->GetLookAheadBounds(play, start))
            continue;
        found = true;
        playTime = std::min(playTime, play + record->child->Offset());
        startPosition = std::min(startPosition, start + record->child->Offset());
    }
    return found;
}

CSeMusicNodeBase* CSeSwitchPlayContext::GetNode() const
{
    return m_pNode;
}

bool CSeSwitchPlayContext::IsPlayingWithoutStop() const
{
    if (!IsPlaying() && !IsIdle())
        return false;
    const SeSwitchChildRecord* last = LastRecord();
    return last && last->child->IsPlayingWithoutStop();
}

void CSeSwitchPlayContext::StopAt(SeInt64 position)
{
    if (IsIdle())
        MarkStopped();
    else if (IsPlaying())
        StopWithFade(SeMusicFade{std::max(SamplesToMs(m_offset - position), 0), SeCurveInterpolation_Linear, 0},
            SE_NO_STOP_OFFSET);
}

void CSeSwitchPlayContext::MarkPlaying()
{
    if (IsIdle() && m_pFirst)
    {
        m_pFirst->child->SetOffset(0);
        m_pFirst->child->PlayWithFade(SeMusicFade{});
    }
    CSeMusicSyncContext::MarkPlaying();
}

void CSeSwitchPlayContext::MarkStopped()
{
    AddRef();
    UnsubscribeSwitchGroup();
    SeSwitchChildRecord* records = m_pFirst;
    m_pFirst = m_pCurrent = nullptr;
    while (SeSwitchChildRecord* record = records)
    {
        records = record->next;
        DeleteRecord(record);
    }
    CSeMusicSyncContext::MarkStopped();
    Release();
}

void CSeSwitchPlayContext::Process(SeInt64 time, SeUInt32 frames, const SeMusicCut& cut)
{
    const SeInt64 t = time - m_offset;
    AddRef();
    if (IsStopping() && m_stopOffset != SE_NO_STOP_OFFSET)
        frames = m_stopOffset;
    const SeInt64 end = t + frames;
    SeSwitchChildRecord* started = nullptr;
    for (SeSwitchChildRecord* record = m_pFirst; record; record = record->next)
        if (record != m_pCurrent && record->child->Offset() >= t && record->child->Offset() < end)
            started = record;
    if (started)
    {
        // Changes held for this start happen before the children run, so that what they
        // schedule from now on plays in this frame.
        m_pCurrent = started;
        OnRecordStarts(started);
    }
    const SeMusicCut local{cut.position - m_offset, cut.active};
    for (SeSwitchChildRecord* record = m_pFirst; record; record = record->next)
        ProcessRecord(record, t, frames, local);
    // Children that have finished leave, but the one playing now.
    for (SeSwitchChildRecord** link = &m_pFirst; *link;)
    {
        SeSwitchChildRecord* record = *link;
        const CSeMusicSyncContext* child = record->child;
        if (record == m_pCurrent
            || (record->flags & (SeSwitchChildRecord::PlayPending | SeSwitchChildRecord::StopPending))
            || child->IsPlaying() || child->IsStopping())
        {
            link = &record->next;
            continue;
        }
        *link = record->next;
        DeleteRecord(record);
    }
    if (!m_pParent && m_pSequencer)
        m_pSequencer->ProcessFrame(t, frames);
    if (IsStopping())
        MarkStopped();
    Release();
}

void CSeSwitchPlayContext::ProcessRecord(SeSwitchChildRecord* record, SeInt64 t, SeUInt32 frames, const SeMusicCut& cut)
{
    CSeMusicSyncContext* child = record->child;
    const SeInt64 end = t + frames;
    // A play or stop whose time has already gone happens now.
    if ((record->flags & SeSwitchChildRecord::PlayPending) && record->playTime < end)
    {
        record->flags &= static_cast<SeUInt8>(~SeSwitchChildRecord::PlayPending);
        child->PlayWithFade(record->playFade);
    }
    if ((record->flags & SeSwitchChildRecord::StopPending) && record->stopTime < end)
    {
        record->flags &= static_cast<SeUInt8>(~SeSwitchChildRecord::StopPending);
        child->StopWithFade(record->stopFade, static_cast<SeUInt32>(std::max<SeInt64>(record->stopTime - t, 0)));
    }
    if ((!child->IsPlaying() && !child->IsStopping()) || child->IsPaused())
        return;
    SeMusicCut childCut = cut;
    if ((record->flags & SeSwitchChildRecord::HasCut) && (!cut.active || record->cutTime < cut.position))
        childCut = SeMusicCut{record->cutTime, true};
    child->AddRef();
    child->Process(t, frames, childCut);
    child->Release();
}

void CSeSwitchPlayContext::OnRecordStarts(SeSwitchChildRecord* record)
{
    if ((CallbackFlags() & SeCallback_MusicSyncPoint) && g_pPlayingIdMgr && m_pSequencer)
    {
        SeReal32 durations[4] = {};
        CSeScheduleWindowIterator it(record->child, true);
        if (const CSeMusicSegmentNode* segment = it.IsValid() ? it.Segment() : nullptr)
            segment->MeterDurations(durations);
        g_pPlayingIdMgr->NotifyMusicSync(m_pSequencer->PlayingId(), SeCallback_MusicSyncPoint, durations);
    }
    if (!InTransition())
        ProcessPendingSwitch();
}
} // namespace SE
