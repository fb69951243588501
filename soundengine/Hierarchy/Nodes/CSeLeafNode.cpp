#include "Hierarchy/Nodes/CSeLeafNode.h"

#include "Sync/SeRTPCExceptionList.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"

namespace SE
{
namespace
{
bool Matches(const CSePlaybackInstance& instance, const CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    return (!gameObj || instance.GameObj() == gameObj)
        && (playingId == SE_INVALID_PLAYING_ID || instance.PlayingID() == playingId);
}

// A change for every game object skips the objects that keep their own value.
bool MatchesChange(
    const CSePlaybackInstance& instance, const CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    if (gameObj)
        return instance.GameObj() == gameObj;
    return !(exceptions && exceptions->Contains(instance.GameObj()));
}

template <class Visit>
void ForEachInstance(CSePlaybackInstance* first, Visit visit)
{
    for (CSePlaybackInstance* instance = first; instance;)
    {
        CSePlaybackInstance* next = instance->m_pNextOfNode;
        visit(*instance);
        instance = next;
    }
}
} // namespace

SERESULT CSeLeafNode::ApplyAction(SeNodeActionParams& params)
{
    if (params.forAllObjects)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    return ApplyToOwnInstances(params, params.playingId, true);
}

SERESULT CSeLeafNode::ApplyActionExcept(SeNodeActionParams& params)
{
    if (!params.gameObj)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    return ApplyToOwnInstances(params, SE_INVALID_PLAYING_ID, false);
}

SERESULT CSeLeafNode::ApplyToOwnInstances(const SeNodeActionParams& params, SePlayingID playingId, bool breaks)
{
    if (PlayCount() == 0)
        return SE_Success;
    switch (params.kind)
    {
    case SeNodeAction_Stop:
    case SeNodeAction_Pause:
    case SeNodeAction_Resume:
        return CSeVoiceManager::ApplyToInstances(params.kind, this, params.gameObj, playingId,
            TransParams{params.transitionTime, params.curve}, params.resumeFully);
    case SeNodeAction_Break:
        if (breaks)
            ForEachInstance(FirstInstance(),
                [&](CSePlaybackInstance& instance)
                {
                    if (Matches(instance, params.gameObj, playingId))
                        instance.BreakLoop(params.breakNode);
                });
        return SE_Success;
    case SeNodeAction_Seek:
        Seek(params, params.gameObj, playingId);
        return SE_Success;
    }
    return SE_Success;
}

void CSeLeafNode::Seek(const SeNodeActionParams& params, CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    const bool snap = (params.seekFlags & SeNodeActionParams::SeekFlag_Snap) != 0;
    const bool percent = (params.seekFlags & SeNodeActionParams::SeekFlag_Percent) != 0;
    SeReal32 value = params.seekValue;
    if (percent)
        value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    else if (!(value > 0.0f))
        value = 0.0f;
    ForEachInstance(FirstInstance(),
        [&](CSePlaybackInstance& instance)
        {
            if (!Matches(instance, gameObj, playingId))
                return;
            if (percent)
                instance.SeekToPercent(value, snap);
            else
                instance.SeekToTime(value, snap);
        });
}

SERESULT CSeLeafNode::BreakInstances(CSeRegisteredObj* gameObj, bool, SePlayingID playingId)
{
    ForEachInstance(FirstInstance(),
        [&](CSePlaybackInstance& instance)
        {
            if (Matches(instance, gameObj, playingId))
                instance.BreakLoop();
        });
    return SE_Success;
}

void CSeLeafNode::NotifyParamChanged(SeParamChange& change)
{
    ForEachInstance(FirstInstance(),
        [&](CSePlaybackInstance& instance)
        {
            if (MatchesChange(instance, change.gameObj, change.exceptions))
                instance.NotifyParamChanged(change.parameterId, change.value);
        });
}

void CSeLeafNode::NotifyMute(SeReal32 ratio, CSeRegisteredObj* gameObj, const void* key, bool)
{
    ForEachInstance(FirstInstance(),
        [&](CSePlaybackInstance& instance)
        {
            if (!gameObj || instance.GameObj() == gameObj)
                instance.SetMuteRatio(key, ratio, false);
        });
}

void CSeLeafNode::NotifyMuteAll(SeReal32 ratio, const void* key)
{
    ForEachInstance(FirstInstance(), [&](CSePlaybackInstance& instance) { instance.SetMuteRatio(key, ratio, true); });
}

void CSeLeafNode::NotifyEffectBypass(
    SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    ForEachInstance(FirstInstance(),
        [&](CSePlaybackInstance& instance)
        {
            if (MatchesChange(instance, gameObj, exceptions))
                instance.NotifyBypass(bits, mask);
        });
}

void CSeLeafNode::NotifyEffectChanged(SeUInt32)
{
    // The voices rebuild their effects from their instance's parameters.
    RequestParameterRecompute();
}

void CSeLeafNode::ForEachPlaybackInstance(InstanceFunction function, CSeRegisteredObj* gameObj, void* context)
{
    ForEachInstance(FirstInstance(),
        [&](CSePlaybackInstance& instance)
        {
            if (!gameObj || instance.GameObj() == gameObj)
                function(instance, gameObj, context);
        });
}

void CSeLeafNode::RequestParameterRecompute()
{
    ForEachInstance(FirstInstance(), [](CSePlaybackInstance& instance) { instance.InvalidateParameters(); });
}
} // namespace SE
