// The plays a switch container keeps in continuous mode: moved to the children of a new switch,
// paused, resumed and dropped by actions, and dropped with their game object.
#include "Hierarchy/Containers/CSeSwitchContainer.h"

#include "Events/CSePlayingIdMgr.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"

namespace SE
{
void CSeSwitchContainer::OnSwitchChanged(SeUInt32 switchOrState, CSeRegisteredObj* gameObj)
{
    if (!m_continuous)
        return;
    if (gameObj)
    {
        ApplySwitchChange(switchOrState, gameObj);
        return;
    }
    if (m_records.IsEmpty())
    {
        if (g_pRegistryMgr)
            g_pRegistryMgr->ClearPerObjectNodeData(Key(), nullptr);
        return;
    }
    // An object with several plays is visited again: it has its new switch by then.
    for (SeUInt32 i = 0; i < m_records.Length(); ++i)
        ApplySwitchChange(switchOrState, m_records[i].gameObj);
}

SERESULT CSeSwitchContainer::ApplySwitchChange(SeUInt32 newSwitch, CSeRegisteredObj* gameObj)
{
    SePerObjectNodeData data = CSeRegistryMgr::GetPerObjectNodeData(gameObj, Key());
    if (data.words[0] == newSwitch)
        return SE_Success;
    const SwitchList* oldList = FindList(data.words[0]);
    const SwitchList* newList = FindListOrDefault(newSwitch);

    for (SeUInt32 i = 0; oldList && i < oldList->count; ++i)
    {
        const ChildParams settings = GetChildParams(oldList->children[i]);
        if (settings.Has(ChildParams::Flag_ContinueAcrossSwitches) && Lists(newList, settings.childId))
            continue;
        const SERESULT result = StopChildOnSwitch(settings.childId, settings, gameObj);
        if (result != SE_Success)
            return result;
    }
    gameObj->ClearNodeData(Key());

    SERESULT result = SE_Success;
    bool counted = false;
    data = SePerObjectNodeData{{0, 0}};
    for (SeUInt32 r = 0; r < m_records.Length(); ++r)
    {
        if (m_records[r].gameObj != gameObj)
            continue;
        const bool firstPlay = CountPlay(data, newSwitch);
        counted = true;
        for (SeUInt32 i = 0; newList && i < newList->count; ++i)
        {
            const ChildParams settings = GetChildParams(newList->children[i]);
            if (settings.Has(ChildParams::Flag_ContinueAcrossSwitches) && Lists(oldList, settings.childId))
                continue;
            if (!firstPlay && settings.Has(ChildParams::Flag_PlayFirstOnly))
                continue;
            result = PlayChildOnSwitch(settings.childId, m_records[r]);
        }
    }
    if (counted)
        CSeRegistryMgr::SetPerObjectNodeData(gameObj, Key(), data);
    return result;
}

SERESULT CSeSwitchContainer::StopChildOnSwitch(
    SeUniqueID childId, const ChildParams& settings, CSeRegisteredObj* gameObj)
{
    CSeHierarchyNode* child = FindChild(childId);
    if (!child)
        return SE_Success;
    if (g_pDelayedActions)
        g_pDelayedActions->StopDelayedActions(child, gameObj, SE_INVALID_PLAYING_ID);
    SERESULT result = SE_Success;
    if ((settings.flags & ChildParams::Mode_Mask) == 1)
    {
        SeNodeActionParams stop;
        stop.kind = SeNodeAction_Stop;
        stop.gameObj = gameObj;
        stop.transitionTime = static_cast<SeTimeMs>(settings.fadeOutMs);
        stop.curve = SeCurveInterpolation_Linear;
        result = child->ApplyAction(stop);
    }
    else
    {
        child->BreakInstances(gameObj, true, SE_INVALID_PLAYING_ID);
    }
    child->Release();
    return result;
}

SERESULT CSeSwitchContainer::PlayChildOnSwitch(SeUniqueID childId, const ContinuousRecord& record)
{
    CSeHierarchyNode* child = FindChild(childId);
    if (!child)
        return SE_Fail;
    const TransParams fadeIn{static_cast<SeTimeMs>(GetChildParams(childId).fadeInMs), SeCurveInterpolation_Linear};
    SeNodePlayParams params;
    params.instigator = child;
    params.gameObj = record.gameObj;
    params.fadeIn = &fadeIn;
    params.customParams = record.customParams;
    params.history = record.history;
    params.startPaused = record.paused;
    const SERESULT result = child->Play(params);
    child->Release();
    return result;
}

// Actions -----------------------------------------------------------------------------------------

template <class Match>
bool CSeSwitchContainer::DropRecords(Match match)
{
    bool dropped = false;
    for (SeUInt32 i = m_records.Length(); i-- > 0;)
    {
        if (i >= m_records.Length() || !match(m_records[i]))
            continue;
        const SePlayingID playingId = m_records[i].customParams.playingId;
        m_records.Erase(i);
        if (g_pPlayingIdMgr)
            g_pPlayingIdMgr->ReleaseActionRef(playingId);
        RemoveActivity(SePropagate_Bus | SePropagate_Motion);
        dropped = true;
    }
    return dropped;
}

template <class Match>
void CSeSwitchContainer::SetPaused(Match match, bool paused)
{
    for (ContinuousRecord& record : m_records)
        if (match(record))
            record.paused = paused;
}

SERESULT CSeSwitchContainer::ApplyAction(SeNodeActionParams& params)
{
    auto matches = [&](const ContinuousRecord& record)
    {
        return (!params.gameObj || record.gameObj == params.gameObj)
            && (params.playingId == SE_INVALID_PLAYING_ID || record.customParams.playingId == params.playingId);
    };
    switch (params.kind)
    {
    case SeNodeAction_Stop:
    case SeNodeAction_Break:
        if (DropRecords(matches) && g_pRegistryMgr)
            g_pRegistryMgr->ClearPerObjectNodeData(Key(), params.gameObj);
        break;
    case SeNodeAction_Pause:
        SetPaused(matches, true);
        break;
    case SeNodeAction_Resume:
        SetPaused(matches, false);
        break;
    default:
        break;
    }
    return CSeMultiPlayContainer::ApplyAction(params);
}

SERESULT CSeSwitchContainer::ApplyActionExcept(SeNodeActionParams& params)
{
    auto matches = [&](const ContinuousRecord& record) { return !params.gameObj || record.gameObj == params.gameObj; };
    switch (params.kind)
    {
    case SeNodeAction_Stop:
        DropRecords(matches);
        break;
    case SeNodeAction_Pause:
        SetPaused(matches, true);
        break;
    case SeNodeAction_Resume:
        SetPaused(matches, false);
        break;
    default:
        break;
    }
    return CSeMultiPlayContainer::ApplyActionExcept(params);
}

void CSeSwitchContainer::StopStateTransitions()
{
    DropRecords([](const ContinuousRecord&) { return true; });
    CSeMultiPlayContainer::StopStateTransitions();
}

void CSeSwitchContainer::ClearGameObjectModifiers(CSeRegisteredObj* gameObj)
{
    CSeMultiPlayContainer::ClearGameObjectModifiers(gameObj);
    DropRecords([gameObj](const ContinuousRecord& record) { return record.gameObj == gameObj; });
}

void CSeSwitchContainer::DetachChild(CSeHierarchyNode* child)
{
    // The settings go first: the detach may release the last reference on this container.
    for (SeUInt32 i = 0; i < m_childParams.Length(); ++i)
    {
        if (m_childParams[i].childId == child->ID())
        {
            m_childParams.Erase(i);
            break;
        }
    }
    CSeMultiPlayContainer::DetachChild(child);
}
} // namespace SE
