#include "Music/Nodes/CSeMusicNodeBase.h"

#include "Base/CSeBankView.h"
#include "LowerEngine/LEngine.h"
#include "Music/CSeMusicManager.h"
#include "Music/Contexts/CSeMusicSyncContext.h"

#include <cmath>
#include <limits>

namespace SE
{
bool CSeMusicNodeBase::IsMusicNode(const CSeHierarchyNode* node)
{
    if (!node)
        return false;
    const SeHierarchyNodeKind kind = node->GetNodeKind();
    return kind == SeNodeKind_MusicSegment || kind == SeNodeKind_MusicPlaylist || kind == SeNodeKind_MusicSwitch;
}

CSeMusicNodeBase* CSeMusicNodeBase::MusicParent() const
{
    CSeHierarchyNode* parent = Parent();
    return IsMusicNode(parent) ? static_cast<CSeMusicNodeBase*>(parent) : nullptr;
}

SERESULT CSeMusicNodeBase::ReadMusicNodeParams(CSeBankView& view, bool feedback)
{
    SeUInt32 id;
    if (!view.U32(id))
        return SE_InvalidFile;
    SERESULT result = ReadBaseParams(view, false, feedback);
    if (result == SE_Success)
        result = ReadChildrenFromBank(view);
    if (result != SE_Success)
        return view.Overrun() ? SE_InvalidFile : result;

    SeReal64 gridMs = 0, gridOffsetMs = 0;
    SeReal32 tempo = 0;
    SeUInt8 beatsPerBar = 0, beatValue = 0, override = 0;
    SeUInt32 count = 0;
    if (!view.F64(gridMs) || !view.F64(gridOffsetMs) || !view.F32(tempo) || !view.U8(beatsPerBar) || !view.U8(beatValue)
        || !view.U8(override) || !view.U32(count))
        return SE_InvalidFile;
    if ((result = SetMeter(gridMs, gridOffsetMs, tempo, beatsPerBar, beatValue, override != 0)) != SE_Success)
        return result;
    // The count is checked against the bytes left before anything is sized by it.
    if (!view.Has(static_cast<SeUInt64>(count) * sizeof(SeMusicStinger)))
        return SE_InvalidFile;
    if (count == 0)
        return SetStingers(nullptr, 0);
    m_stingers.RemoveAll();
    if (!m_stingers.Reserve(count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeMusicStinger stinger;
        view.U32(stinger.triggerId);
        view.U32(stinger.segmentId);
        view.U32(stinger.syncType);
        view.U32(stinger.cueFilter);
        view.U32(stinger.dontRepeatMs);
        view.U32(stinger.lookAheadCount);
        m_stingers.AddLast(stinger);
    }
    return SE_Success;
}

SERESULT CSeMusicNodeBase::SetMeter(
    SeReal64 gridMs, SeReal64 gridOffsetMs, SeReal32 tempo, SeUInt8 beatsPerBar, SeUInt8 beatValue, bool override)
{
    constexpr SeInt64 Max = std::numeric_limits<SeUInt32>::max();
    SeInt64 grid = 0, gridOffset = 0;
    if (!MsToSamples(gridMs, 0, Max, grid) || !MsToSamples(gridOffsetMs, 0, Max, gridOffset))
        return SE_InvalidFile;
    if (!override)
    {
        m_ownMeter = false;
        return SE_Success;
    }
    // A tempo or beat value that gives no finite beat leaves the meter without beats and bars.
    SeInt64 beat = 0, bar = 0;
    if (std::isfinite(tempo) && tempo > 0.0f && beatValue != 0)
    {
        const SeReal64 exact = CSeAudioClock::SampleRate() * (60.0 / tempo) * (4.0 / beatValue);
        if (exact < static_cast<SeReal64>(Max))
        {
            beat = static_cast<SeInt64>(std::round(exact));
            bar = beat * beatsPerBar;
            if (bar > Max)
                beat = bar = 0;
        }
    }
    m_meter = SeMusicMeterInfo::Of(static_cast<SeUInt32>(beat), static_cast<SeUInt32>(bar), static_cast<SeUInt32>(grid),
        static_cast<SeUInt32>(gridOffset));
    m_ownMeter = true;
    return SE_Success;
}

const SeMusicMeterInfo& CSeMusicNodeBase::InheritedMeterInfo() const
{
    const CSeMusicNodeBase* node = this;
    while (!node->m_ownMeter)
    {
        CSeMusicNodeBase* parent = node->MusicParent();
        if (!parent)
            break;
        node = parent;
    }
    return node->m_meter;
}

SERESULT CSeMusicNodeBase::ValidateChildOfKind(const CSeHierarchyNode* child, bool kindAccepted) const
{
    if (!kindAccepted)
        return SE_NotImplemented;
    if (child->Parent())
        return child->Parent() == this ? SE_AlreadyChild : SE_ChildAlreadyHasAParent;
    if (child == this)
        return SE_CannotAddItselfAsAChild;
    return SE_Success;
}

SERESULT CSeMusicNodeBase::SetStingers(const SeMusicStinger* stingers, SeUInt32 count)
{
    if (count == 0)
    {
        m_stingers.Term();
        return SE_Success;
    }
    m_stingers.RemoveAll();
    if (!m_stingers.Reserve(count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
        m_stingers.AddLast(stingers[i]);
    return SE_Success;
}

SERESULT CSeMusicNodeBase::GetStingers(CSeArray<SeMusicStinger>& out) const
{
    if (const CSeMusicNodeBase* parent = MusicParent())
    {
        const SERESULT result = parent->GetStingers(out);
        if (result != SE_Success)
            return result;
    }
    for (const SeMusicStinger& own : m_stingers)
    {
        for (SeUInt32 i = 0; i < out.Length(); ++i)
        {
            if (out[i].triggerId == own.triggerId)
            {
                out.EraseSwap(i);
                break;
            }
        }
        if (!out.AddLast(own))
            return SE_Fail;
    }
    return SE_Success;
}

SERESULT CSeMusicNodeBase::PrepareLinkedSegments()
{
    for (SeUInt32 i = 0; i < m_stingers.Length(); ++i)
    {
        const SERESULT result = PrepareNodeMedia(m_stingers[i].segmentId);
        if (result != SE_Success)
        {
            while (i-- > 0)
                UnprepareNodeMedia(m_stingers[i].segmentId);
            return result;
        }
    }
    return SE_Success;
}

void CSeMusicNodeBase::UnprepareLinkedSegments()
{
    for (const SeMusicStinger& stinger : m_stingers)
        UnprepareNodeMedia(stinger.segmentId);
}

SERESULT CSeMusicNodeBase::PrepareMedia()
{
    SERESULT result = PrepareLinkedSegments();
    if (result != SE_Success)
        return result;
    if ((result = CSeBranchNode::PrepareMedia()) != SE_Success)
        UnprepareLinkedSegments();
    return result;
}

void CSeMusicNodeBase::UnprepareMedia()
{
    CSeBranchNode::UnprepareMedia();
    UnprepareLinkedSegments();
}

void CSeMusicNodeBase::ActOnContexts(const SeNodeActionParams& params)
{
    CSeMusicManager* manager = CSeMusicManager::Get();
    if (!manager)
        return;
    switch (params.kind)
    {
    case SeNodeAction_Stop:
        manager->StopContextsOfNode(this, params.gameObj, params.playingId, params.transitionTime, params.curve);
        break;
    case SeNodeAction_Pause:
        manager->PauseContextsOfNode(this, params.gameObj, params.playingId, params.transitionTime, params.curve);
        break;
    case SeNodeAction_Resume:
        manager->ResumeContextsOfNode(
            this, params.gameObj, params.playingId, params.transitionTime, params.curve, params.resumeFully);
        break;
    default:
        break;
    }
}

SERESULT CSeMusicNodeBase::ApplyAction(SeNodeActionParams& params)
{
    AddRef();
    ActOnContexts(params);
    const SERESULT result = CSeBranchNode::ApplyAction(params);
    Release();
    return result;
}

SERESULT CSeMusicNodeBase::ApplyActionExcept(SeNodeActionParams& params)
{
    AddRef();
    ActOnContexts(params);
    const SERESULT result = CSeBranchNode::ApplyActionExcept(params);
    Release();
    return result;
}

CSeMusicSyncContext* CSeMusicNodeBase::CreatePlayContext(CSeMusicSyncContext*, CSeRegisteredObj*, const SeCustomParams&)
{
    return nullptr;
}

SERESULT CSeMusicNodeBase::Play(SeNodePlayParams& params)
{
    CSeMusicSyncContext* context = CreatePlayContext(nullptr, params.gameObj, params.customParams);
    if (!context)
        return SE_Fail;
    context->EndStartup();
    SeMusicFade fade;
    if (params.fadeIn)
    {
        fade.time = params.fadeIn->transitionTime;
        fade.curve = params.fadeIn->curve;
    }
    fade.offset = context->GetLookAheadOffset();
    context->PlayWithFade(fade);
    // From here the tree holds itself: its children hold their parents.
    context->Release();
    return SE_Success;
}
} // namespace SE
