#include "Api/CSeApiMessageExecutor.h"

#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "Banks/CSeLoadedBank.h"
#include "Events/CSeDelayedAction.h"
#include "Events/CSeEventObject.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/SeExternalSourceArray.h"
#include "Hierarchy/Actions/CSePlaybackControlAction.h"
#include "Hierarchy/Buses/SeMasterBuses.h"
#include "Hierarchy/CSeEventAction.h"
#include "Hierarchy/Nodes/CSeSoundNode.h"
#include "Hierarchy/Playback/CSeDynamicSequence.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineBuses.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "Memory/SeNew.h"
#include "Objects/CSeEffectObject.h"
#include "Objects/CSeListeners.h"
#include "Objects/CSeRegistryMgr.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/TransParams.h"

namespace SE
{
namespace
{
// What the messages that hold references give back, executed or not.
void ReleasePost(const SeApiMsgPostEvent& message)
{
    g_pPlayingIdMgr->ReleaseActionRef(message.playingId);
    message.event->Release();
    if (message.externalSources)
        message.externalSources->Release();
}

// The registered object a message names, with a reference; null for -1 (global, or all game
// objects). False when the object is not registered: the message then does nothing.
bool LookUpObject(SeGameObjectID id, CSeRegisteredObj*& object)
{
    object = nullptr;
    if (id == SE_INVALID_GAME_OBJECT)
        return true;
    object = g_pRegistryMgr->GetObjAndAddref(id);
    return object != nullptr;
}

void ReleaseObject(CSeRegisteredObj* object)
{
    if (object)
        object->Release();
}

// Handlers, one per message type.

void PostEvent(const SeApiMsgPostEvent& message)
{
    CSeRegisteredObj* gameObj = g_pRegistryMgr->GetObjAndAddref(message.gameObj);
    for (CSeEventAction* action = message.event->FirstAction(); action; action = action->m_pNextAction)
    {
        // An action on the posting object needs it registered; the others act on every object.
        const bool onPostingObject = action->ActsOnPostingObject();
        if (onPostingObject && !gameObj)
            continue;
        CSeDelayedAction* delayed = SeNew<CSeDelayedAction>(g_DefaultPoolId, onPostingObject ? gameObj : nullptr);
        if (!delayed)
            continue;
        delayed->m_pAction = action;
        delayed->m_targetPlayingId = message.targetPlayingId;
        for (SeUInt32 i = 0; i < 3; ++i)
            delayed->m_customParams.customWords[i] = message.customWords[i];
        delayed->m_customParams.SetExternalSources(message.externalSources);
        delayed->m_customParams.playingId = message.playingId;
        g_pDelayedActions->EnqueueDelayedAction(delayed);
    }
    ReleaseObject(gameObj);
    ReleasePost(message);
}

void SetRTPCValue(SeRtpcID id, SeRtpcValue value, SeGameObjectID gameObj, const TransParams& trans)
{
    CSeRegisteredObj* object = nullptr;
    if (!LookUpObject(gameObj, object))
        return;
    g_pRTPCMgr->SetRTPCInternal(id, value, object, trans, SeValueMeaning_Independent);
    ReleaseObject(object);
}

void ResetRTPCValue(SeRtpcID id, SeGameObjectID gameObj, const TransParams& trans)
{
    CSeRegisteredObj* object = nullptr;
    if (!LookUpObject(gameObj, object))
        return;
    g_pRTPCMgr->ResetRTPCInternal(id, object, trans);
    ReleaseObject(object);
}

void SetRTPC(const SeApiMsgSetRTPC& message)
{
    SetRTPCValue(message.rtpcId, message.value, message.gameObj, TransParams{0, SeCurveInterpolation_Linear});
}

void SetRTPCWithTransition(const SeApiMsgSetRTPCWithTransition& message)
{
    SetRTPCValue(message.rtpcId, message.value, message.gameObj,
        TransParams{message.duration, static_cast<SeCurveInterpolation>(message.curve)});
}

void ResetRTPC(const SeApiMsgResetRTPC& message)
{
    ResetRTPCValue(message.rtpcId, message.gameObj, TransParams{0, SeCurveInterpolation_Linear});
}

void ResetRTPCWithTransition(const SeApiMsgResetRTPCWithTransition& message)
{
    ResetRTPCValue(message.rtpcId, message.gameObj,
        TransParams{message.duration, static_cast<SeCurveInterpolation>(message.curve)});
}

void SetState(const SeApiMsgSetState& message)
{
    g_pStateGroupMgr->SetStateInternal(
        message.stateGroupId, message.stateId, message.immediate != 0, message.silent != 0);
}

void SetSwitch(const SeApiMsgSetSwitch& message)
{
    // Switches are set on one registered game object: -1 names none.
    CSeRegisteredObj* object = g_pRegistryMgr->GetObjAndAddref(message.gameObj);
    if (!object)
        return;
    g_pRTPCMgr->SetSwitchInternal(message.switchGroupId, message.switchId, object);
    object->Release();
}

void PostTrigger(const SeApiMsgPostTrigger& message)
{
    CSeRegisteredObj* object = nullptr;
    if (!LookUpObject(message.gameObj, object))
        return;
    g_pStateGroupMgr->Trigger(message.triggerId, object);
    ReleaseObject(object);
}

void RegisterGameObj(const SeApiMsgRegisterGameObj& message)
{
    g_pRegistryMgr->RegisterGameObj(message.gameObj);
}

void UnregisterGameObj(const SeApiMsgUnregisterGameObj& message)
{
    g_pRegistryMgr->UnregisterGameObj(message.gameObj);
}

void SetPosition(const SeApiMsgSetPosition& message)
{
    g_pRegistryMgr->SetPosition(
        message.gameObj, &message.position, 1, SoundEngine::MultiPositionType_Single, message.listenerIndex);
}

void SetActiveListeners(const SeApiMsgSetActiveListeners& message)
{
    g_pRegistryMgr->SetActiveListeners(message.gameObj, message.listenerMask);
}

void SetListenerPosition(const SeApiMsgSetListenerPosition& message)
{
    CSeListeners::SetListenerPosition(message.listenerIndex, message.position);
}
void SetListenerSpatialization(const SeApiMsgSetListenerSpatialization& message)
{
    CSeListeners::SetListenerSpatialization(
        message.listenerIndex, message.spatialized != 0, message.volumesGiven ? &message.volumes : nullptr);
}
void SetAuxSendValues(const SeApiMsgSetGameObjectAuxSendValues& message)
{
    g_pRegistryMgr->SetAuxSends(message.gameObj, message.values, message.count);
}

void SetOutputBusVolume(const SeApiMsgSetGameObjectOutputBusVolume& message)
{
    g_pRegistryMgr->SetOutputBusVolume(message.gameObj, message.volume);
}

void SetAuxBusVolumes(const SeApiMsgSetAuxBusVolumes& message)
{
    CSeAuxBusNode::SetSpeakerVolumes(message.auxBusId, message.volumes);
}
void SetObstructionAndOcclusion(const SeApiMsgSetObstructionAndOcclusion& message)
{
    g_pRegistryMgr->SetObstructionOcclusion(
        message.gameObj, message.listenerIndex, message.obstruction, message.occlusion);
}

void OpenDynamicSequence(const SeApiMsgOpenDynamicSequence& message)
{
    // An object that is not registered leaves the sequence without one: it plays nothing.
    CSeRegisteredObj* gameObj = nullptr;
    if (LookUpObject(message.gameObj, gameObj))
    {
        message.sequence->SetGameObject(gameObj);
        ReleaseObject(gameObj);
    }
    message.sequence->Release();
}

void DynamicSequenceCommand(const SeApiMsgDynamicSequenceCommand& message)
{
    CSeDynamicSequence* sequence = message.sequence;
    const auto curve = static_cast<SeCurveInterpolation>(message.curve);
    switch (message.command)
    {
    case SeDynSeqCmd_Play:
        sequence->Play(message.duration, curve);
        break;
    case SeDynSeqCmd_Pause:
        sequence->Pause(message.duration, curve);
        break;
    case SeDynSeqCmd_Resume:
        sequence->Resume(message.duration, curve);
        break;
    case SeDynSeqCmd_Stop:
        sequence->Stop(message.duration, curve);
        break;
    case SeDynSeqCmd_Break:
        sequence->Break();
        break;
    case SeDynSeqCmd_PlaylistUnlocked:
        sequence->PlaylistUnlocked();
        break;
    case SeDynSeqCmd_Close:
        // Releases the message's reference itself.
        sequence->Close();
        return;
    default:
        break;
    }
    sequence->Release();
}

// A message that never ran gives back what it holds: a close also ends the sequence's life.
void ReleaseDynamicSequenceCommand(const SeApiMsgDynamicSequenceCommand& message)
{
    if (message.command == SeDynSeqCmd_Close)
        message.sequence->Close();
    else
        message.sequence->Release();
}
void StopAll(const SeApiMsgStopAll& message)
{
    CSeRegisteredObj* gameObj;
    if (!LookUpObject(message.gameObj, gameObj))
        return;
    // A stop of every node, run at once: for all game objects or for the one given.
    CSeStopAction* action =
        SeNew<CSeStopAction>(g_DefaultPoolId, SeUniqueID{0}, static_cast<SeUInt16>(gameObj ? 0x0105 : 0x0104));
    if (action)
    {
        CSeDelayedAction delayed(gameObj);
        delayed.m_pAction = action;
        action->Execute(delayed);
        action->Release();
    }
    ReleaseObject(gameObj);
}

void SetListenerPipeline(const SeApiMsgSetListenerPipeline& message)
{
    CSeListeners::SetListenerPipeline(message.listenerIndex, message.audioEnabled != 0, message.motionEnabled != 0);
}
void MotionPlayerListener(const SeApiMsgMotionPlayerListener& message)
{
    if (CSeMotionDeviceManager* motion = CSeMotionDeviceManager::GetOrCreate())
        motion->SetPlayerListener(message.player, message.listener);
}
void MotionPlayerDevice(const SeApiMsgMotionPlayerDevice& message)
{
    if (message.add)
    {
        if (CSeMotionDeviceManager* motion = CSeMotionDeviceManager::GetOrCreate())
            motion->AddPlayerDevice(message.player, message.companyId, message.deviceId, message.initData);
    }
    else if (CSeMotionDeviceManager* motion = CSeMotionDeviceManager::Get())
        motion->RemovePlayerDevice(message.player, message.companyId, message.deviceId);
    CSeVoiceManager::ReleaseMotionParamsOfGameObjectVoices();
}
void MotionPlayerVolume(const SeApiMsgMotionPlayerVolume& message)
{
    if (CSeMotionDeviceManager* motion = CSeMotionDeviceManager::Get())
        motion->SetPlayerVolume(message.player, message.volumeDb);
}
void StopPlayingID(const SeApiMsgStopPlayingID& message)
{
    g_pDelayedActions->DiscardDelayedActionsOfPlayingID(message.playingId);
    SeNodeActionParams params;
    params.kind = SeNodeAction_Stop;
    params.playingId = message.playingId;
    params.transitionTime = message.duration;
    params.curve = static_cast<SeCurveInterpolation>(message.curve);
    ApplyThroughMasterBuses(params, [](CSeBusNode& master, SeNodeActionParams& p) { master.ApplyAction(p); });
}

void EventAction(const SeApiMsgEventAction& message)
{
    CSeRegisteredObj* gameObj;
    if (LookUpObject(message.gameObj, gameObj))
    {
        const SePlayingID playingId = message.playingId;
        for (CSeEventAction* action = message.event->FirstAction(); action; action = action->m_pNextAction)
        {
            // A play whose target is not loaded has no node to match its delayed plays by: they are
            // found by the action's own id, so that a stopped play cannot start once its bank loads.
            const bool play = action->ActionType() == SeActionType_Play;
            CSeHierarchyNode* node = play ? action->GetTargetNode() : nullptr;
            if (!node)
            {
                // Plays act on the posting object; other actions' delays are found for every object.
                CSeRegisteredObj* of = play ? gameObj : nullptr;
                switch (message.actionKind)
                {
                case SeActionOnEvent_Stop:
                case SeActionOnEvent_Break:
                    g_pDelayedActions->DiscardDelayedActionsOfAction(action->ID(), playingId, of);
                    break;
                case SeActionOnEvent_Pause:
                    g_pDelayedActions->PauseDelayedActionsOfAction(action->ID(), playingId, of);
                    break;
                case SeActionOnEvent_Resume:
                    g_pDelayedActions->ResumeDelayedActionsOfAction(action->ID(), playingId, of);
                    break;
                default:
                    break;
                }
                continue;
            }
            switch (message.actionKind)
            {
            case SeActionOnEvent_Stop:
                g_pDelayedActions->StopDelayedActions(node, gameObj, playingId);
                break;
            case SeActionOnEvent_Pause:
                g_pDelayedActions->PauseDelayedActions(node, gameObj, true, playingId);
                break;
            case SeActionOnEvent_Resume:
                g_pDelayedActions->ResumeDelayedActions(node, gameObj, false, playingId);
                break;
            case SeActionOnEvent_Break:
                g_pDelayedActions->BreakDelayedActions(node, gameObj, playingId);
                break;
            default:
                break;
            }
            if (message.actionKind <= SeActionOnEvent_Break)
            {
                SeNodeActionParams params;
                params.kind = static_cast<SeNodeActionKind>(message.actionKind);
                params.gameObj = gameObj;
                params.playingId = playingId;
                params.transitionTime = message.duration;
                params.curve = static_cast<SeCurveInterpolation>(message.curve);
                params.breakNode = node;
                node->ApplyAction(params);
            }
            node->Release();
        }
        ReleaseObject(gameObj);
    }
    message.event->Release();
}

void SetAttenuationScalingFactor(const SeApiMsgSetAttenuationScalingFactor& message)
{
    g_pRegistryMgr->SetAttenuationScalingFactor(message.gameObj, message.factor);
}

void SetMultiplePositions(const SeApiMsgSetMultiplePositions& message)
{
    g_pRegistryMgr->SetPosition(
        message.gameObj, message.Positions(), message.count, message.multiPositionType, 0xFFFFFFFFu);
}

void SetListenerScalingFactor(const SeApiMsgSetListenerScalingFactor& message)
{
    CSeListeners::SetListenerScalingFactor(message.listenerIndex, message.factor);
}
void Seek(const SeApiMsgSeek& message)
{
    CSeRegisteredObj* gameObj;
    if (LookUpObject(message.gameObj, gameObj))
    {
        for (CSeEventAction* action = message.event->FirstAction(); action; action = action->m_pNextAction)
        {
            if (action->ActionType() != SeActionType_Play || action->TargetIsBus())
                continue;
            // Delayed actions are not sought: a play that has not run starts from its beginning.
            if (CSeHierarchyNode* node = action->GetTargetNode())
            {
                SeNodeActionParams params;
                params.kind = SeNodeAction_Seek;
                params.gameObj = gameObj;
                params.curve = SeCurveInterpolation_Linear;
                params.seekValue =
                    message.isFraction ? message.positionFraction : static_cast<SeReal32>(message.positionMs);
                params.seekFlags = static_cast<SeUInt8>((message.isFraction ? SeNodeActionParams::SeekFlag_Percent : 0)
                    | (message.snapToNearestMarker ? SeNodeActionParams::SeekFlag_Snap : 0));
                node->ApplyAction(params);
                node->Release();
            }
        }
        ReleaseObject(gameObj);
    }
    message.event->Release();
}

// A source plug-in played without a bank: a custom effect naming its class and a sound using it as
// source, made on the first play under an id of the engine's own and kept for later plays.
void StopSourcePlugin(SeUniqueID objectId, SePlayingID playingId)
{
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(objectId, false));
    if (!node)
        return;
    SeNodeActionParams params;
    params.kind = SeNodeAction_Stop;
    params.playingId = playingId;
    params.curve = SeCurveInterpolation_Linear;
    node->ApplyAction(params);
    node->Release();
}

CSeHierarchyNode* SourcePluginSound(SeUniqueID objectId, SeUInt32 classKey)
{
    if (auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(objectId, false)))
        return node;
    auto* effect = static_cast<CSeEffectObject*>(g_pIndex->Table(SeIndexType_FxCustom).GetPtrAndAddRef(objectId));
    if (!effect)
    {
        // The index keeps the creation reference until Term.
        effect = CSeCustomEffect::Create(objectId);
        if (!effect)
            return nullptr;
        effect->SetPluginParams(classKey, nullptr);
        effect->AddRef();
    }
    CSeSoundNode* sound = CSeSoundNode::Create(objectId);
    if (sound)
    {
        sound->Source().SetPluginSource(objectId);
        sound->AddRef();
    }
    effect->Release();
    return sound;
}

void SourcePlugin(const SeApiMsgSourcePlugin& message)
{
    const SeUInt32 classKey = (message.pluginId << 16) + (message.companyId << 4) + SePluginTypeSource;
    const SeUniqueID objectId = classKey | SE_RUNTIME_ID_BIT;
    if (message.stop)
    {
        StopSourcePlugin(objectId, message.playingId);
        return;
    }
    CSeRegisteredObj* gameObj = g_pRegistryMgr->GetObjAndAddref(message.gameObj);
    if (!gameObj)
        return;
    if (CSeHierarchyNode* node = SourcePluginSound(objectId, classKey))
    {
        const TransParams noFade{0, SeCurveInterpolation_Linear};
        SeNodePlayParams params;
        params.instigator = node;
        params.gameObj = gameObj;
        params.fadeIn = &noFade;
        params.customParams.playingId = message.playingId;
        node->Play(params);
        node->Release();
    }
    gameObj->Release();
}

void SetEffect(const SeApiMsgSetEffect& message)
{
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(message.nodeId, message.nodeIsBus != 0));
    if (!node)
        return;
    // Motion data runs through no effect.
    const SeHierarchyNodeKind kind = node->GetNodeKind();
    if (kind == SeNodeKind_MotionBus || kind == SeNodeKind_MotionNode)
    {
        node->Release();
        return;
    }
    if (message.effectId == SE_INVALID_UNIQUE_ID)
        node->ClearEffect(message.slot);
    else
        node->SetEffect(message.slot, message.effectId, true);
    node->Release();
}

void KillBank(const SeApiMsgKillBank& message)
{
    // Voices must let go of the bank's media before the bank manager releases it.
    CSeVoiceManager::StopVoicesUsingBank(message.bank);
    LEngine::RemoveEffectsUsingBank(message.bank);
    CSeLoadedBank::Release(message.bank, false);
}

void SetPanningRule(const SeApiMsgSetPanningRule& message)
{
    LEngine::SetPanningRule(message.rule);
    CSeListeners::SetPanningRule(message.rule);
}

// Calls the handler when the message is as long as its record.
template <class TMessage>
void Run(const SeApiMessage& message, void (*handler)(const TMessage&))
{
    if (message.size >= sizeof(TMessage))
        handler(reinterpret_cast<const TMessage&>(message));
}

void RunMultiplePositions(const SeApiMessage& message)
{
    if (message.size < sizeof(SeApiMsgSetMultiplePositions))
        return;
    const auto& positions = reinterpret_cast<const SeApiMsgSetMultiplePositions&>(message);
    if (message.size >= sizeof(SeApiMsgSetMultiplePositions) + positions.count * sizeof(SeSoundPosition))
        SetMultiplePositions(positions);
}
} // namespace

void CSeApiMessageExecutor::Execute(const SeApiMessage& message)
{
    switch (message.type)
    {
    case SeApiMsg_PostEvent:
        Run(message, PostEvent);
        break;
    case SeApiMsg_SetRTPC:
        Run(message, SetRTPC);
        break;
    case SeApiMsg_SetRTPCWithTransition:
        Run(message, SetRTPCWithTransition);
        break;
    case SeApiMsg_ResetRTPC:
        Run(message, ResetRTPC);
        break;
    case SeApiMsg_ResetRTPCWithTransition:
        Run(message, ResetRTPCWithTransition);
        break;
    case SeApiMsg_SetState:
        Run(message, SetState);
        break;
    case SeApiMsg_SetSwitch:
        Run(message, SetSwitch);
        break;
    case SeApiMsg_PostTrigger:
        Run(message, PostTrigger);
        break;
    case SeApiMsg_RegisterGameObj:
        Run(message, RegisterGameObj);
        break;
    case SeApiMsg_UnregisterGameObj:
        Run(message, UnregisterGameObj);
        break;
    case SeApiMsg_SetPosition:
        Run(message, SetPosition);
        break;
    case SeApiMsg_SetActiveListeners:
        Run(message, SetActiveListeners);
        break;
    case SeApiMsg_SetListenerPosition:
        Run(message, SetListenerPosition);
        break;
    case SeApiMsg_SetListenerSpatialization:
        Run(message, SetListenerSpatialization);
        break;
    case SeApiMsg_SetGameObjectAuxSendValues:
        Run(message, SetAuxSendValues);
        break;
    case SeApiMsg_SetGameObjectOutputBusVolume:
        Run(message, SetOutputBusVolume);
        break;
    case SeApiMsg_SetAuxBusVolumes:
        Run(message, SetAuxBusVolumes);
        break;
    case SeApiMsg_SetObstructionAndOcclusion:
        Run(message, SetObstructionAndOcclusion);
        break;
    case SeApiMsg_OpenDynamicSequence:
        Run(message, OpenDynamicSequence);
        break;
    case SeApiMsg_DynamicSequenceCommand:
        Run(message, DynamicSequenceCommand);
        break;
    case SeApiMsg_KillBank:
        Run(message, KillBank);
        break;
    case SeApiMsg_StopAll:
        Run(message, StopAll);
        break;
    case SeApiMsg_SetListenerPipeline:
        Run(message, SetListenerPipeline);
        break;
    case SeApiMsg_MotionPlayerListener:
        Run(message, MotionPlayerListener);
        break;
    case SeApiMsg_MotionPlayerDevice:
        Run(message, MotionPlayerDevice);
        break;
    case SeApiMsg_MotionPlayerVolume:
        Run(message, MotionPlayerVolume);
        break;
    case SeApiMsg_StopPlayingID:
        Run(message, StopPlayingID);
        break;
    case SeApiMsg_EventAction:
        Run(message, EventAction);
        break;
    case SeApiMsg_SetAttenuationScalingFactor:
        Run(message, SetAttenuationScalingFactor);
        break;
    case SeApiMsg_SetMultiplePositions:
        RunMultiplePositions(message);
        break;
    case SeApiMsg_SetListenerScalingFactor:
        Run(message, SetListenerScalingFactor);
        break;
    case SeApiMsg_Seek:
        Run(message, Seek);
        break;
    case SeApiMsg_SourcePlugin:
        Run(message, SourcePlugin);
        break;
    case SeApiMsg_SetEffect:
        Run(message, SetEffect);
        break;
    case SeApiMsg_SetPanningRule:
        Run(message, SetPanningRule);
        break;
    default:
        break;
    }
}

void CSeApiMessageExecutor::ReleaseUnexecuted(const SeApiMessage& message)
{
    switch (message.type)
    {
    case SeApiMsg_PostEvent:
        Run(message, ReleasePost);
        break;
    case SeApiMsg_EventAction:
        Run<SeApiMsgEventAction>(message, [](const SeApiMsgEventAction& m) { m.event->Release(); });
        break;
    case SeApiMsg_Seek:
        Run<SeApiMsgSeek>(message, [](const SeApiMsgSeek& m) { m.event->Release(); });
        break;
    case SeApiMsg_KillBank:
        // The unload's last release, due on the audio thread that no longer runs: the bank's
        // memory is freed all the same, without calling back into a game that is shutting down.
        Run<SeApiMsgKillBank>(message, [](const SeApiMsgKillBank& m) { CSeLoadedBank::Release(m.bank, true); });
        break;
    case SeApiMsg_DynamicSequenceCommand:
        Run(message, ReleaseDynamicSequenceCommand);
        break;
    case SeApiMsg_OpenDynamicSequence:
        Run<SeApiMsgOpenDynamicSequence>(message, [](const SeApiMsgOpenDynamicSequence& m) { m.sequence->Release(); });
        break;
    default:
        // Nothing else holds a reference.
        break;
    }
}
} // namespace SE
