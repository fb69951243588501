// The interface calls that only check their arguments and queue one message for the audio thread.

#include "Api/CSeChunkRing.h"
#include "Api/CSeEventManager.h"
#include "Api/SeApiMessage.h"
#include "Api/SoundEngine.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeRef.h"
#include "Base/SoundEngineState.h"
#include "Events/CSeEventObject.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/SeCustomParams.h"
#include "Events/SeExternalSourceArray.h"

#include <new>
#include <type_traits>

namespace SE
{
namespace
{
// The state "none" is sent as state id 0.
constexpr SeStateID NoneStateHash = 0x2CA33BDB;

template <class TMessage>
TMessage MakeMessage(SeApiMessageType type)
{
    TMessage message{};
    message.header.type = type;
    return message;
}

// Calls before Init, or after Term, find no event manager and fail instead of crashing.
template <class TMessage>
SERESULT Queue(TMessage& message)
{
    return g_pEventMgr ? g_pEventMgr->Enqueue(message) : SE_Fail;
}

// Hashes a name of a named form; false for a null name or one hashing to 0.
template <class TChar>
bool NameToId(const TChar* name, SeUInt32& id)
{
    id = SoundEngine::GetIDFromString(name);
    return id != 0;
}
// The event with a reference for the message, or empty when it is not loaded.
SeRef<CSeEventObject> FindEvent(SeUniqueID eventId)
{
    if (!g_pIndex)
        return {};
    return SeRef<CSeEventObject>::Adopt(
        static_cast<CSeEventObject*>(g_pIndex->Table(SeIndexType_Event).GetPtrAndAddRef(eventId)));
}

// Queues a message that names the event; once queued, the message holds the event's reference.
template <class TMessage>
SERESULT QueueWithEvent(TMessage& message, SeRef<CSeEventObject>& event)
{
    message.event = event.Get();
    const SERESULT result = Queue(message);
    if (result == SE_Success)
        event.Detach();
    return result;
}

SERESULT QueueEventAction(SeUniqueID eventId, SeActionOnEventType action, SeGameObjectID gameObj, SeTimeMs duration,
    SeCurveInterpolation curve, SePlayingID playingId)
{
    if (!g_pEventMgr)
        return SE_Fail;
    SeRef<CSeEventObject> event = FindEvent(eventId);
    if (!event)
        return SE_Fail;
    auto message = MakeMessage<SeApiMsgEventAction>(SeApiMsg_EventAction);
    message.gameObj = gameObj;
    message.actionKind = action;
    message.duration = duration;
    message.curve = curve;
    message.playingId = playingId;
    return QueueWithEvent(message, event);
}

template <class TPosition>
SERESULT QueueSeek(SeUniqueID eventId, SeGameObjectID gameObj, TPosition position, bool seekToNearestMarker)
{
    if (!g_pEventMgr)
        return SE_Fail;
    SeRef<CSeEventObject> event = FindEvent(eventId);
    if (!event)
        return SE_Fail;
    auto message = MakeMessage<SeApiMsgSeek>(SeApiMsg_Seek);
    message.gameObj = gameObj;
    if constexpr (std::is_same_v<TPosition, SeReal32>)
    {
        message.positionFraction = position;
        message.isFraction = 1;
    }
    else
    {
        message.positionMs = position;
        message.isFraction = 0;
    }
    message.snapToNearestMarker = seekToNearestMarker ? 1 : 0;
    return QueueWithEvent(message, event);
}
} // namespace

namespace SoundEngine
{
SePlayingID PostEvent(SeUniqueID eventId, SeGameObjectID gameObj, SeUInt32 callbackFlags, SeCallbackFunc callback,
    void* cookie, SeUInt32 externalSourceCount, const SeExternalSourceInfo* externalSources,
    SePlayingID targetPlayingId)
{
    if (!g_pEventMgr)
        return SE_INVALID_PLAYING_ID;
    SeRef<SeExternalSourceArray> sources;
    if (externalSourceCount != 0 && externalSources)
    {
        sources =
            SeRef<SeExternalSourceArray>::Adopt(SeExternalSourceArray::Create(externalSourceCount, externalSources));
        if (!sources)
            return SE_INVALID_PLAYING_ID;
    }

    SeRef<CSeEventObject> event = FindEvent(eventId);
    if (!event)
        return SE_INVALID_PLAYING_ID;
    SeCustomParams params;
    params.SetExternalSources(sources.Get());
    params.playingId = NextPlayingID();
    if (g_pPlayingIdMgr->AddPlayingID(params, callback, cookie, callbackFlags, eventId, gameObj) != SE_Success)
        return SE_INVALID_PLAYING_ID;

    auto message = MakeMessage<SeApiMsgPostEvent>(SeApiMsg_PostEvent);
    message.gameObj = gameObj;
    message.playingId = params.playingId;
    message.targetPlayingId = targetPlayingId;
    message.externalSources = sources.Get();
    if (QueueWithEvent(message, event) != SE_Success)
    {
        // A post that returns 0 never calls back.
        g_pPlayingIdMgr->CancelCallback(params.playingId);
        g_pPlayingIdMgr->ReleaseActionRef(params.playingId);
        return SE_INVALID_PLAYING_ID;
    }
    // The message holds the creation reference of the external sources.
    sources.Detach();
    return params.playingId;
}

SePlayingID PostEvent(const char* eventName, SeGameObjectID gameObj, SeUInt32 callbackFlags, SeCallbackFunc callback,
    void* cookie, SeUInt32 externalSourceCount, const SeExternalSourceInfo* externalSources,
    SePlayingID targetPlayingId)
{
    SeUniqueID id;
    if (!NameToId(eventName, id))
        return SE_INVALID_PLAYING_ID;
    return PostEvent(
        id, gameObj, callbackFlags, callback, cookie, externalSourceCount, externalSources, targetPlayingId);
}

SePlayingID PostEvent(const SeWChar* eventName, SeGameObjectID gameObj, SeUInt32 callbackFlags, SeCallbackFunc callback,
    void* cookie, SeUInt32 externalSourceCount, const SeExternalSourceInfo* externalSources,
    SePlayingID targetPlayingId)
{
    SeUniqueID id;
    if (!NameToId(eventName, id))
        return SE_INVALID_PLAYING_ID;
    return PostEvent(
        id, gameObj, callbackFlags, callback, cookie, externalSourceCount, externalSources, targetPlayingId);
}

SERESULT ExecuteActionOnEvent(SeUniqueID eventId, SeActionOnEventType action, SeGameObjectID gameObj, SeTimeMs duration,
    SeCurveInterpolation curve, SePlayingID playingId)
{
    return QueueEventAction(eventId, action, gameObj, duration, curve, playingId);
}

SERESULT ExecuteActionOnEvent(const char* eventName, SeActionOnEventType action, SeGameObjectID gameObj,
    SeTimeMs duration, SeCurveInterpolation curve, SePlayingID playingId)
{
    SeUniqueID id;
    return NameToId(eventName, id) ? QueueEventAction(id, action, gameObj, duration, curve, playingId) : SE_IDNotFound;
}

SERESULT ExecuteActionOnEvent(const SeWChar* eventName, SeActionOnEventType action, SeGameObjectID gameObj,
    SeTimeMs duration, SeCurveInterpolation curve, SePlayingID playingId)
{
    SeUniqueID id;
    return NameToId(eventName, id) ? QueueEventAction(id, action, gameObj, duration, curve, playingId) : SE_IDNotFound;
}

SERESULT SeekOnEvent(SeUniqueID eventId, SeGameObjectID gameObj, SeTimeMs position, bool seekToNearestMarker)
{
    return QueueSeek(eventId, gameObj, position, seekToNearestMarker);
}

SERESULT SeekOnEvent(SeUniqueID eventId, SeGameObjectID gameObj, SeReal32 fraction, bool seekToNearestMarker)
{
    return QueueSeek(eventId, gameObj, fraction, seekToNearestMarker);
}

SERESULT SeekOnEvent(const char* eventName, SeGameObjectID gameObj, SeTimeMs position, bool seekToNearestMarker)
{
    SeUniqueID id;
    return NameToId(eventName, id) ? QueueSeek(id, gameObj, position, seekToNearestMarker) : SE_IDNotFound;
}

SERESULT SeekOnEvent(const char* eventName, SeGameObjectID gameObj, SeReal32 fraction, bool seekToNearestMarker)
{
    SeUniqueID id;
    return NameToId(eventName, id) ? QueueSeek(id, gameObj, fraction, seekToNearestMarker) : SE_IDNotFound;
}

SERESULT SeekOnEvent(const SeWChar* eventName, SeGameObjectID gameObj, SeTimeMs position, bool seekToNearestMarker)
{
    SeUniqueID id;
    return NameToId(eventName, id) ? QueueSeek(id, gameObj, position, seekToNearestMarker) : SE_IDNotFound;
}

SERESULT SeekOnEvent(const SeWChar* eventName, SeGameObjectID gameObj, SeReal32 fraction, bool seekToNearestMarker)
{
    SeUniqueID id;
    return NameToId(eventName, id) ? QueueSeek(id, gameObj, fraction, seekToNearestMarker) : SE_IDNotFound;
}

SERESULT SetRTPCValue(
    SeRtpcID rtpcId, SeRtpcValue value, SeGameObjectID gameObj, SeTimeMs duration, SeCurveInterpolation curve)
{
    if (duration == 0)
    {
        auto message = MakeMessage<SeApiMsgSetRTPC>(SeApiMsg_SetRTPC);
        message.rtpcId = rtpcId;
        message.value = value;
        message.gameObj = gameObj;
        return Queue(message);
    }
    auto message = MakeMessage<SeApiMsgSetRTPCWithTransition>(SeApiMsg_SetRTPCWithTransition);
    message.rtpcId = rtpcId;
    message.value = value;
    message.gameObj = gameObj;
    message.duration = duration;
    message.curve = curve;
    return Queue(message);
}

SERESULT SetRTPCValue(
    const char* rtpcName, SeRtpcValue value, SeGameObjectID gameObj, SeTimeMs duration, SeCurveInterpolation curve)
{
    SeRtpcID id;
    return NameToId(rtpcName, id) ? SetRTPCValue(id, value, gameObj, duration, curve) : SE_IDNotFound;
}

SERESULT SetRTPCValue(
    const SeWChar* rtpcName, SeRtpcValue value, SeGameObjectID gameObj, SeTimeMs duration, SeCurveInterpolation curve)
{
    SeRtpcID id;
    return NameToId(rtpcName, id) ? SetRTPCValue(id, value, gameObj, duration, curve) : SE_IDNotFound;
}

SERESULT ResetRTPCValue(SeRtpcID rtpcId, SeGameObjectID gameObj, SeTimeMs duration, SeCurveInterpolation curve)
{
    if (duration == 0)
    {
        auto message = MakeMessage<SeApiMsgResetRTPC>(SeApiMsg_ResetRTPC);
        message.rtpcId = rtpcId;
        message.gameObj = gameObj;
        return Queue(message);
    }
    auto message = MakeMessage<SeApiMsgResetRTPCWithTransition>(SeApiMsg_ResetRTPCWithTransition);
    message.rtpcId = rtpcId;
    message.gameObj = gameObj;
    message.duration = duration;
    message.curve = curve;
    return Queue(message);
}

SERESULT ResetRTPCValue(const char* rtpcName, SeGameObjectID gameObj, SeTimeMs duration, SeCurveInterpolation curve)
{
    SeRtpcID id;
    return NameToId(rtpcName, id) ? ResetRTPCValue(id, gameObj, duration, curve) : SE_IDNotFound;
}

SERESULT ResetRTPCValue(const SeWChar* rtpcName, SeGameObjectID gameObj, SeTimeMs duration, SeCurveInterpolation curve)
{
    SeRtpcID id;
    return NameToId(rtpcName, id) ? ResetRTPCValue(id, gameObj, duration, curve) : SE_IDNotFound;
}

SERESULT QueueSetState(SeStateGroupID stateGroup, SeStateID state, bool immediate, bool silent)
{
    auto message = MakeMessage<SeApiMsgSetState>(SeApiMsg_SetState);
    message.stateGroupId = stateGroup;
    message.stateId = state == NoneStateHash ? 0 : state;
    message.immediate = immediate ? 1 : 0;
    message.silent = silent ? 1 : 0;
    return Queue(message);
}

SERESULT SetState(SeStateGroupID stateGroup, SeStateID state)
{
    return QueueSetState(stateGroup, state, false, false);
}

SERESULT SetState(const char* stateGroupName, const char* stateName)
{
    SeStateGroupID group;
    SeStateID state;
    if (!NameToId(stateGroupName, group) || !NameToId(stateName, state))
        return SE_IDNotFound;
    return SetState(group, state);
}

SERESULT SetState(const SeWChar* stateGroupName, const SeWChar* stateName)
{
    SeStateGroupID group;
    SeStateID state;
    if (!NameToId(stateGroupName, group) || !NameToId(stateName, state))
        return SE_IDNotFound;
    return SetState(group, state);
}

SERESULT SetSwitch(SeSwitchGroupID switchGroup, SeSwitchStateID switchState, SeGameObjectID gameObj)
{
    auto message = MakeMessage<SeApiMsgSetSwitch>(SeApiMsg_SetSwitch);
    message.gameObj = gameObj;
    message.switchGroupId = switchGroup;
    message.switchId = switchState;
    return Queue(message);
}

SERESULT SetSwitch(const char* switchGroupName, const char* switchStateName, SeGameObjectID gameObj)
{
    SeSwitchGroupID group;
    SeSwitchStateID state;
    if (!NameToId(switchGroupName, group) || !NameToId(switchStateName, state))
        return SE_IDNotFound;
    return SetSwitch(group, state, gameObj);
}

SERESULT SetSwitch(const SeWChar* switchGroupName, const SeWChar* switchStateName, SeGameObjectID gameObj)
{
    SeSwitchGroupID group;
    SeSwitchStateID state;
    if (!NameToId(switchGroupName, group) || !NameToId(switchStateName, state))
        return SE_IDNotFound;
    return SetSwitch(group, state, gameObj);
}

SERESULT PostTrigger(SeTriggerID trigger, SeGameObjectID gameObj)
{
    auto message = MakeMessage<SeApiMsgPostTrigger>(SeApiMsg_PostTrigger);
    message.gameObj = gameObj;
    message.triggerId = trigger;
    return Queue(message);
}

SERESULT PostTrigger(const char* triggerName, SeGameObjectID gameObj)
{
    SeTriggerID id;
    return NameToId(triggerName, id) ? PostTrigger(id, gameObj) : SE_IDNotFound;
}

SERESULT PostTrigger(const SeWChar* triggerName, SeGameObjectID gameObj)
{
    SeTriggerID id;
    return NameToId(triggerName, id) ? PostTrigger(id, gameObj) : SE_IDNotFound;
}

SERESULT RegisterGameObj(SeGameObjectID gameObj)
{
    if (gameObj == SE_RESERVED_GAME_OBJECT || gameObj == SE_INVALID_GAME_OBJECT)
        return SE_Fail;
    auto message = MakeMessage<SeApiMsgRegisterGameObj>(SeApiMsg_RegisterGameObj);
    message.gameObj = gameObj;
    return Queue(message);
}

SERESULT RegisterGameObj(SeGameObjectID gameObj, const char*)
{
    return RegisterGameObj(gameObj);
}

SERESULT UnregisterGameObj(SeGameObjectID gameObj)
{
    if (gameObj == SE_RESERVED_GAME_OBJECT)
        return SE_Fail;
    auto message = MakeMessage<SeApiMsgUnregisterGameObj>(SeApiMsg_UnregisterGameObj);
    message.gameObj = gameObj;
    return Queue(message);
}

SERESULT UnregisterAllGameObj()
{
    return UnregisterGameObj(SE_INVALID_GAME_OBJECT);
}

SERESULT SetPositionInternal(SeGameObjectID gameObj, const SeSoundPosition& position, SeUInt32 listenerIndex)
{
    auto message = MakeMessage<SeApiMsgSetPosition>(SeApiMsg_SetPosition);
    message.gameObj = gameObj;
    message.position = position;
    message.listenerIndex = listenerIndex;
    return Queue(message);
}

SERESULT SetPosition(SeGameObjectID gameObj, const SeSoundPosition& position, SeUInt32 listenerIndex)
{
    if (gameObj == SE_RESERVED_GAME_OBJECT)
        return SE_Fail;
    return SetPositionInternal(gameObj, position, listenerIndex);
}

SERESULT SetMultiplePositions(
    SeGameObjectID gameObj, const SeSoundPosition* positions, SeUInt16 count, MultiPositionType type)
{
    if (type > MultiPositionType_Loudest || (count != 0 && !positions))
        return SE_InvalidParameter;
    const SeUInt32 size = sizeof(SeApiMsgSetMultiplePositions) + count * sizeof(SeSoundPosition);
    if (size > CSeChunkRing::ChunkSize)
        return SE_Fail;

    alignas(SeApiMsgSetMultiplePositions) SeUInt8 buffer[CSeChunkRing::ChunkSize];
    auto* message = new (buffer) SeApiMsgSetMultiplePositions{};
    message->header.type = SeApiMsg_SetMultiplePositions;
    message->gameObj = gameObj;
    message->count = count;
    message->multiPositionType = type;
    for (SeUInt16 i = 0; i < count; ++i)
        message->Positions()[i] = positions[i];
    return g_pEventMgr ? g_pEventMgr->Enqueue(message->header, size) : SE_Fail;
}

SERESULT SetActiveListeners(SeGameObjectID gameObj, SeUInt32 listenerMask)
{
    auto message = MakeMessage<SeApiMsgSetActiveListeners>(SeApiMsg_SetActiveListeners);
    message.gameObj = gameObj;
    message.listenerMask = listenerMask;
    return Queue(message);
}

SERESULT SetAttenuationScalingFactor(SeGameObjectID gameObj, SeReal32 factor)
{
    if (!(factor > 0.0f))
        return SE_InvalidParameter;
    auto message = MakeMessage<SeApiMsgSetAttenuationScalingFactor>(SeApiMsg_SetAttenuationScalingFactor);
    message.gameObj = gameObj;
    message.factor = factor;
    return Queue(message);
}

SERESULT SetGameObjectAuxSendValues(SeGameObjectID gameObj, const SeAuxSendValue* values, SeUInt32 count)
{
    if (count > SE_MAX_AUX_SENDS || (count != 0 && !values))
        return SE_InvalidParameter;
    auto message = MakeMessage<SeApiMsgSetGameObjectAuxSendValues>(SeApiMsg_SetGameObjectAuxSendValues);
    message.gameObj = gameObj;
    message.count = count;
    for (SeUInt32 i = 0; i < count; ++i)
        message.values[i] = values[i];
    return Queue(message);
}

SERESULT SetGameObjectOutputBusVolume(SeGameObjectID gameObj, SeReal32 volume)
{
    auto message = MakeMessage<SeApiMsgSetGameObjectOutputBusVolume>(SeApiMsg_SetGameObjectOutputBusVolume);
    message.gameObj = gameObj;
    message.volume = volume;
    return Queue(message);
}

SERESULT SetObjectObstructionAndOcclusion(
    SeGameObjectID gameObj, SeUInt32 listenerIndex, SeReal32 obstruction, SeReal32 occlusion)
{
    auto message = MakeMessage<SeApiMsgSetObstructionAndOcclusion>(SeApiMsg_SetObstructionAndOcclusion);
    message.gameObj = gameObj;
    message.listenerIndex = listenerIndex;
    message.obstruction = obstruction;
    message.occlusion = occlusion;
    return Queue(message);
}

SERESULT SetListenerPosition(const SeListenerPosition& position, SeUInt32 listenerIndex)
{
    auto message = MakeMessage<SeApiMsgSetListenerPosition>(SeApiMsg_SetListenerPosition);
    message.listenerIndex = listenerIndex;
    message.position = position;
    return Queue(message);
}

SERESULT SetListenerScalingFactor(SeUInt32 listenerIndex, SeReal32 factor)
{
    if (!(factor > 0.0f))
        return SE_InvalidParameter;
    auto message = MakeMessage<SeApiMsgSetListenerScalingFactor>(SeApiMsg_SetListenerScalingFactor);
    message.listenerIndex = listenerIndex;
    message.factor = factor;
    return Queue(message);
}

SERESULT SetListenerSpatialization(SeUInt32 listenerIndex, bool spatialized, const SeSpeakerVolumes* volumes)
{
    auto message = MakeMessage<SeApiMsgSetListenerSpatialization>(SeApiMsg_SetListenerSpatialization);
    message.listenerIndex = listenerIndex;
    if (volumes)
        message.volumes = *volumes;
    message.spatialized = spatialized ? 1 : 0;
    message.volumesGiven = volumes ? 1 : 0;
    return Queue(message);
}

SERESULT SetListenerPipeline(SeUInt32 listenerIndex, bool audioEnabled, bool motionEnabled)
{
    auto message = MakeMessage<SeApiMsgSetListenerPipeline>(SeApiMsg_SetListenerPipeline);
    message.listenerIndex = listenerIndex;
    message.audioEnabled = audioEnabled ? 1 : 0;
    message.motionEnabled = motionEnabled ? 1 : 0;
    return Queue(message);
}

SERESULT SetAuxBusVolumes(SeUniqueID auxBusId, const SeSpeakerVolumes& volumes)
{
    auto message = MakeMessage<SeApiMsgSetAuxBusVolumes>(SeApiMsg_SetAuxBusVolumes);
    message.auxBusId = auxBusId;
    message.volumes = volumes;
    return Queue(message);
}

namespace
{
SERESULT SetEffect(SeUniqueID nodeId, SeUInt32 slot, SeUniqueID effectId, bool nodeIsBus)
{
    auto message = MakeMessage<SeApiMsgSetEffect>(SeApiMsg_SetEffect);
    message.nodeId = nodeId;
    message.slot = slot;
    message.effectId = effectId;
    message.nodeIsBus = nodeIsBus ? 1 : 0;
    return Queue(message);
}
} // namespace

SERESULT SetBusEffect(SeUniqueID busId, SeUInt32 slot, SeUniqueID effectId)
{
    return SetEffect(busId, slot, effectId, true);
}

SERESULT SetActorMixerEffect(SeUniqueID actorMixerId, SeUInt32 slot, SeUniqueID effectId)
{
    return SetEffect(actorMixerId, slot, effectId, false);
}

SERESULT SetPanningRule(SePanningRule rule)
{
    auto message = MakeMessage<SeApiMsgSetPanningRule>(SeApiMsg_SetPanningRule);
    message.rule = rule;
    return Queue(message);
}

SERESULT StopAll(SeGameObjectID gameObj)
{
    auto message = MakeMessage<SeApiMsgStopAll>(SeApiMsg_StopAll);
    message.gameObj = gameObj;
    return Queue(message);
}

SERESULT StopPlayingID(SePlayingID playingId, SeTimeMs duration, SeCurveInterpolation curve)
{
    auto message = MakeMessage<SeApiMsgStopPlayingID>(SeApiMsg_StopPlayingID);
    message.playingId = playingId;
    message.duration = duration;
    message.curve = curve;
    return Queue(message);
}

namespace
{
SERESULT QueueSourcePlugin(
    SePluginID pluginId, SeUInt32 companyId, SeGameObjectID gameObj, SePlayingID playingId, bool stop)
{
    auto message = MakeMessage<SeApiMsgSourcePlugin>(SeApiMsg_SourcePlugin);
    message.gameObj = gameObj;
    message.playingId = playingId;
    message.pluginId = pluginId;
    message.companyId = companyId;
    message.stop = stop ? 1 : 0;
    return Queue(message);
}
} // namespace

SePlayingID PlaySourcePlugin(SePluginID pluginId, SeUInt32 companyId, SeGameObjectID gameObj)
{
    const SePlayingID playingId = NextPlayingID();
    return QueueSourcePlugin(pluginId, companyId, gameObj, playingId, false) == SE_Success ? playingId
                                                                                           : SE_INVALID_PLAYING_ID;
}

SERESULT StopSourcePlugin(SePluginID pluginId, SeUInt32 companyId, SePlayingID playingId)
{
    return QueueSourcePlugin(pluginId, companyId, SE_INVALID_GAME_OBJECT, playingId, true);
}
} // namespace SoundEngine

namespace MotionEngine
{
namespace
{
constexpr SeUInt8 MaxMotionPlayers = 4;
constexpr SeUInt8 MaxMotionListeners = 8;
} // namespace

SERESULT SetPlayerListener(SeUInt8 player, SeUInt8 listener)
{
    // The audio thread indexes its player and listener tables with them.
    if (player >= MaxMotionPlayers || listener >= MaxMotionListeners)
        return SE_InvalidParameter;
    auto message = MakeMessage<SeApiMsgMotionPlayerListener>(SeApiMsg_MotionPlayerListener);
    message.player = player;
    message.listener = listener;
    return Queue(message);
}

SERESULT AddPlayerMotionDevice(SeUInt8 player, SeUInt16 companyId, SeUInt16 deviceId, void* initData)
{
    if (player >= MaxMotionPlayers)
        return SE_InvalidParameter;
    auto message = MakeMessage<SeApiMsgMotionPlayerDevice>(SeApiMsg_MotionPlayerDevice);
    message.player = player;
    message.companyId = companyId;
    message.deviceId = deviceId;
    message.initData = initData;
    message.add = 1;
    return Queue(message);
}

SERESULT RemovePlayerMotionDevice(SeUInt8 player, SeUInt16 companyId, SeUInt16 deviceId)
{
    if (player >= MaxMotionPlayers)
        return SE_InvalidParameter;
    auto message = MakeMessage<SeApiMsgMotionPlayerDevice>(SeApiMsg_MotionPlayerDevice);
    message.player = player;
    message.companyId = companyId;
    message.deviceId = deviceId;
    message.initData = nullptr;
    message.add = 0;
    return Queue(message);
}

SERESULT SetPlayerVolume(SeUInt8 player, SeReal32 volumeDb)
{
    if (player >= MaxMotionPlayers)
        return SE_InvalidParameter;
    auto message = MakeMessage<SeApiMsgMotionPlayerVolume>(SeApiMsg_MotionPlayerVolume);
    message.volumeDb = volumeDb;
    message.player = player;
    return Queue(message);
}
} // namespace MotionEngine
} // namespace SE
