#include "Core/CSeApiMessageExecutor.h"

#include "Core/CSeEventObject.h"
#include "Core/CSeLoadedBank.h"
#include "Core/CSePlayingIdMgr.h"
#include "Core/CSeRTPCMgr.h"
#include "Core/CSeRegistryMgr.h"
#include "Core/CSeStateGroupMgr.h"
#include "Core/SoundEngine.h"
#include "Core/TransParams.h"
#include "Hierarchy/CSeVoiceManager.h"
#include "LowerEngine/LEngine.h"

namespace SE
{
namespace
{
// What the messages that hold references give back, executed or not.
void ReleasePost(const SeApiMsgPostEvent& message)
{
    g_pPlayingIdMgr->ReleaseActionRef(message.playingId);
    message.event->Release();
    // Seam: event posting releases its external-source array here.
}

// Handlers, one per message type. The ones marked "Seam" belong to subsystems that are not built
// yet; each fills its own when it arrives.

void PostEvent(const SeApiMsgPostEvent& message)
{
    // Seam: event posting turns each action of the event into a delayed action here.
    ReleasePost(message);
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
    ResetRTPCValue(message.rtpcId, message.gameObj, TransParams{message.duration, static_cast<SeCurveInterpolation>(message.curve)});
}

void SetState(const SeApiMsgSetState& message)
{
    g_pStateGroupMgr->SetStateInternal(message.stateGroupId, message.stateId, message.immediate != 0, message.silent != 0);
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
    g_pRegistryMgr->SetPosition(message.gameObj, &message.position, 1, SoundEngine::MultiPositionType_Single, message.listenerIndex);
}

void SetActiveListeners(const SeApiMsgSetActiveListeners& message)
{
    g_pRegistryMgr->SetActiveListeners(message.gameObj, message.listenerMask);
}

void SetListenerPosition(const SeApiMsgSetListenerPosition&) {} // Seam: listeners
void SetListenerSpatialization(const SeApiMsgSetListenerSpatialization&) {} // Seam: listeners
void SetAuxSendValues(const SeApiMsgSetGameObjectAuxSendValues& message)
{
    g_pRegistryMgr->SetAuxSends(message.gameObj, message.values, message.count);
}

void SetOutputBusVolume(const SeApiMsgSetGameObjectOutputBusVolume& message)
{
    g_pRegistryMgr->SetOutputBusVolume(message.gameObj, message.volume);
}

void SetAuxBusVolumes(const SeApiMsgSetAuxBusVolumes&) {}                   // Seam: environment curves
void SetObstructionAndOcclusion(const SeApiMsgSetObstructionAndOcclusion& message)
{
    g_pRegistryMgr->SetObstructionOcclusion(message.gameObj, message.listenerIndex, message.obstruction, message.occlusion);
}

void OpenDynamicSequence(const SeApiMsgOpenDynamicSequence&) {}             // Seam: dynamic sequences
void DynamicSequenceCommand(const SeApiMsgDynamicSequenceCommand&) {}       // Seam: dynamic sequences
void StopAll(const SeApiMsgStopAll&) {}                         // Seam: event commands
void SetListenerPipeline(const SeApiMsgSetListenerPipeline&) {} // Seam: listeners
void MotionPlayerListener(const SeApiMsgMotionPlayerListener&) {} // Seam: motion devices
void MotionPlayerDevice(const SeApiMsgMotionPlayerDevice&) {}   // Seam: motion devices
void MotionPlayerVolume(const SeApiMsgMotionPlayerVolume&) {}   // Seam: motion devices
void StopPlayingID(const SeApiMsgStopPlayingID&) {}             // Seam: event commands
void EventAction(const SeApiMsgEventAction& message)
{
    // Seam: the event commands act on the event's actions here.
    message.event->Release();
}

void SetAttenuationScalingFactor(const SeApiMsgSetAttenuationScalingFactor& message)
{
    g_pRegistryMgr->SetAttenuationScalingFactor(message.gameObj, message.factor);
}

void SetMultiplePositions(const SeApiMsgSetMultiplePositions& message)
{
    g_pRegistryMgr->SetPosition(message.gameObj, message.Positions(), message.count, message.multiPositionType, 0xFFFFFFFFu);
}

void SetListenerScalingFactor(const SeApiMsgSetListenerScalingFactor&) {} // Seam: listeners
void Seek(const SeApiMsgSeek& message)
{
    // Seam: the event commands seek the event's play actions here.
    message.event->Release();
}

void SourcePlugin(const SeApiMsgSourcePlugin&) {}               // Seam: event commands
void SetEffect(const SeApiMsgSetEffect&) {}                     // Seam: hierarchy nodes

void KillBank(const SeApiMsgKillBank& message)
{
    // Voices must let go of the bank's media before the bank manager releases it.
    CSeVoiceManager::StopVoicesUsingBank(message.bank);
    CSeLoadedBank::Release(message.bank, false);
}

void SetPanningRule(const SeApiMsgSetPanningRule& message)
{
    LEngine::SetPanningRule(message.rule);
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
    case SeApiMsg_PostEvent:                    Run(message, PostEvent); break;
    case SeApiMsg_SetRTPC:                      Run(message, SetRTPC); break;
    case SeApiMsg_SetRTPCWithTransition:        Run(message, SetRTPCWithTransition); break;
    case SeApiMsg_ResetRTPC:                    Run(message, ResetRTPC); break;
    case SeApiMsg_ResetRTPCWithTransition:      Run(message, ResetRTPCWithTransition); break;
    case SeApiMsg_SetState:                     Run(message, SetState); break;
    case SeApiMsg_SetSwitch:                    Run(message, SetSwitch); break;
    case SeApiMsg_PostTrigger:                  Run(message, PostTrigger); break;
    case SeApiMsg_RegisterGameObj:              Run(message, RegisterGameObj); break;
    case SeApiMsg_UnregisterGameObj:            Run(message, UnregisterGameObj); break;
    case SeApiMsg_SetPosition:                  Run(message, SetPosition); break;
    case SeApiMsg_SetActiveListeners:           Run(message, SetActiveListeners); break;
    case SeApiMsg_SetListenerPosition:          Run(message, SetListenerPosition); break;
    case SeApiMsg_SetListenerSpatialization:    Run(message, SetListenerSpatialization); break;
    case SeApiMsg_SetGameObjectAuxSendValues:   Run(message, SetAuxSendValues); break;
    case SeApiMsg_SetGameObjectOutputBusVolume: Run(message, SetOutputBusVolume); break;
    case SeApiMsg_SetAuxBusVolumes:             Run(message, SetAuxBusVolumes); break;
    case SeApiMsg_SetObstructionAndOcclusion:   Run(message, SetObstructionAndOcclusion); break;
    case SeApiMsg_OpenDynamicSequence:          Run(message, OpenDynamicSequence); break;
    case SeApiMsg_DynamicSequenceCommand:       Run(message, DynamicSequenceCommand); break;
    case SeApiMsg_KillBank:                     Run(message, KillBank); break;
    case SeApiMsg_StopAll:                      Run(message, StopAll); break;
    case SeApiMsg_SetListenerPipeline:          Run(message, SetListenerPipeline); break;
    case SeApiMsg_MotionPlayerListener:         Run(message, MotionPlayerListener); break;
    case SeApiMsg_MotionPlayerDevice:           Run(message, MotionPlayerDevice); break;
    case SeApiMsg_MotionPlayerVolume:           Run(message, MotionPlayerVolume); break;
    case SeApiMsg_StopPlayingID:                Run(message, StopPlayingID); break;
    case SeApiMsg_EventAction:                  Run(message, EventAction); break;
    case SeApiMsg_SetAttenuationScalingFactor:  Run(message, SetAttenuationScalingFactor); break;
    case SeApiMsg_SetMultiplePositions:         RunMultiplePositions(message); break;
    case SeApiMsg_SetListenerScalingFactor:     Run(message, SetListenerScalingFactor); break;
    case SeApiMsg_Seek:                         Run(message, Seek); break;
    case SeApiMsg_SourcePlugin:                 Run(message, SourcePlugin); break;
    case SeApiMsg_SetEffect:                    Run(message, SetEffect); break;
    case SeApiMsg_SetPanningRule:               Run(message, SetPanningRule); break;
    default:                                    break;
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
        // Seam: dynamic sequences release the sequence here (a close also its playing id's
        // action reference).
    default:
        // Nothing else holds a reference.
        break;
    }
}
} // namespace SE
