#pragma once

#include "Base/SeSpeakerVolumes.h"
#include "Base/SeTypes.h"
#include "Objects/SeAuxSendValue.h"
#include "Objects/SeListenerPosition.h"
#include "Objects/SeSoundPosition.h"

namespace SE
{
class CSeDynamicSequence;
class CSeEventObject;
class CSeLoadedBank;
struct SeExternalSourceArray;

// Types of the messages that the interface queues for the audio thread. The numbers are stored in
// the ring; the gaps are types that are never written.
enum SeApiMessageType : SeUInt16
{
    SeApiMsg_EndOfFrame = 0,
    SeApiMsg_PostEvent = 1,
    SeApiMsg_SetRTPC = 2,
    SeApiMsg_SetRTPCWithTransition = 3,
    SeApiMsg_ResetRTPC = 5,
    SeApiMsg_ResetRTPCWithTransition = 6,
    SeApiMsg_SetState = 7,
    SeApiMsg_SetSwitch = 8,
    SeApiMsg_PostTrigger = 10,
    SeApiMsg_RegisterGameObj = 11,
    SeApiMsg_UnregisterGameObj = 12,
    SeApiMsg_SetPosition = 13,
    SeApiMsg_SetActiveListeners = 14,
    SeApiMsg_SetListenerPosition = 16,
    SeApiMsg_SetListenerSpatialization = 17,
    SeApiMsg_SetGameObjectAuxSendValues = 18,
    SeApiMsg_SetGameObjectOutputBusVolume = 19,
    SeApiMsg_SetAuxBusVolumes = 20,
    SeApiMsg_SetObstructionAndOcclusion = 21,
    SeApiMsg_OpenDynamicSequence = 23,
    SeApiMsg_DynamicSequenceCommand = 24,
    SeApiMsg_KillBank = 25,
    SeApiMsg_StopAll = 26,
    SeApiMsg_SetListenerPipeline = 27,
    SeApiMsg_MotionPlayerListener = 28,
    SeApiMsg_MotionPlayerDevice = 29,
    SeApiMsg_MotionPlayerVolume = 30,
    SeApiMsg_StopPlayingID = 31,
    SeApiMsg_EventAction = 32,
    SeApiMsg_SetAttenuationScalingFactor = 33,
    SeApiMsg_SetMultiplePositions = 34,
    SeApiMsg_SetListenerScalingFactor = 35,
    SeApiMsg_Seek = 36,
    SeApiMsg_SourcePlugin = 37,
    SeApiMsg_SetEffect = 39,
    SeApiMsg_SetPanningRule = 40,
};

// Header of every message in the ring: the whole message's size in bytes (written by
// CSeEventManager::Enqueue) and its type. Messages are executed in place, and some carry
// pointers, so every message record is 8-byte aligned and a multiple of 8 bytes long; that keeps
// every message in the ring on an 8-byte boundary.
struct SeApiMessage
{
    SeUInt16 size;
    SeUInt16 type;
};

struct alignas(8) SeApiMsgEndOfFrame
{
    SeApiMessage header;
};

struct alignas(8) SeApiMsgPostEvent
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SePlayingID playingId;
    SePlayingID targetPlayingId; // 0: none
    SeUInt32 zero;
    SeUInt32 customWords[3];
    SeExternalSourceArray* externalSources;
    CSeEventObject* event; // holds a reference
};

struct alignas(8) SeApiMsgSetRTPC
{
    SeApiMessage header;
    SeRtpcID rtpcId;
    SeRtpcValue value;
    SeGameObjectID gameObj; // -1: global
};

struct alignas(8) SeApiMsgSetRTPCWithTransition
{
    SeApiMessage header;
    SeRtpcID rtpcId;
    SeRtpcValue value;
    SeGameObjectID gameObj; // -1: global
    SeTimeMs duration;
    SeUInt32 curve;
};

struct alignas(8) SeApiMsgResetRTPC
{
    SeApiMessage header;
    SeRtpcID rtpcId;
    SeGameObjectID gameObj; // -1: global
};

struct alignas(8) SeApiMsgResetRTPCWithTransition
{
    SeApiMessage header;
    SeRtpcID rtpcId;
    SeGameObjectID gameObj; // -1: global
    SeTimeMs duration;
    SeUInt32 curve;
};

struct alignas(8) SeApiMsgSetState
{
    SeApiMessage header;
    SeStateGroupID stateGroupId;
    SeStateID stateId; // 0 for "none"
    SeUInt8 immediate; // no transition time, the state-change hook is not asked
    SeUInt8 silent; // neither the listeners nor the hook are told
};

struct alignas(8) SeApiMsgSetSwitch
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeSwitchGroupID switchGroupId;
    SeSwitchStateID switchId;
};

struct alignas(8) SeApiMsgPostTrigger
{
    SeApiMessage header;
    SeGameObjectID gameObj; // -1: every game object
    SeTriggerID triggerId;
};

struct alignas(8) SeApiMsgRegisterGameObj
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeUInt32 zero;
};

struct alignas(8) SeApiMsgUnregisterGameObj
{
    SeApiMessage header;
    SeGameObjectID gameObj; // -1: every game object
};

struct alignas(8) SeApiMsgSetPosition
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeSoundPosition position;
    SeUInt32 listenerIndex;
};

struct alignas(8) SeApiMsgSetActiveListeners
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeUInt32 listenerMask;
};

struct alignas(8) SeApiMsgSetListenerPosition
{
    SeApiMessage header;
    SeUInt32 listenerIndex;
    SeListenerPosition position;
};

struct alignas(8) SeApiMsgSetListenerSpatialization
{
    SeApiMessage header;
    SeUInt32 listenerIndex;
    SeSpeakerVolumes volumes; // meaningful when volumesGiven is 1
    SeUInt8 spatialized;
    SeUInt8 volumesGiven;
};

inline constexpr SeUInt32 SE_MAX_AUX_SENDS = 4;

struct alignas(8) SeApiMsgSetGameObjectAuxSendValues
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeUInt32 count; // 0 to 4
    SeAuxSendValue values[SE_MAX_AUX_SENDS];
};

struct alignas(8) SeApiMsgSetGameObjectOutputBusVolume
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeReal32 volume;
};

struct alignas(8) SeApiMsgSetAuxBusVolumes
{
    SeApiMessage header;
    SeUniqueID auxBusId;
    SeSpeakerVolumes volumes;
};

struct alignas(8) SeApiMsgSetObstructionAndOcclusion
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeUInt32 listenerIndex;
    SeReal32 obstruction;
    SeReal32 occlusion;
};

struct alignas(8) SeApiMsgOpenDynamicSequence
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SePlayingID playingId;
    SeUInt32 zero;
    SeUInt32 customWords[3]; // zero
    SeExternalSourceArray* externalSources; // null
    CSeDynamicSequence* sequence;
};

// Commands of SeApiMsg_DynamicSequenceCommand.
enum SeDynamicSequenceCommand : SeUInt32
{
    SeDynSeqCmd_Play = 0,
    SeDynSeqCmd_Pause = 1,
    SeDynSeqCmd_Resume = 2,
    SeDynSeqCmd_Close = 3,
    SeDynSeqCmd_Stop = 4,
    SeDynSeqCmd_Break = 5,
    SeDynSeqCmd_PlaylistUnlocked = 6,
};

struct alignas(8) SeApiMsgDynamicSequenceCommand
{
    SeApiMessage header;
    CSeDynamicSequence* sequence; // holds a reference
    SeUInt32 command; // SeDynamicSequenceCommand
    SeTimeMs duration;
    SeUInt32 curve;
};

struct alignas(8) SeApiMsgKillBank
{
    SeApiMessage header;
    CSeLoadedBank* bank; // holds a reference
};

struct alignas(8) SeApiMsgStopAll
{
    SeApiMessage header;
    SeGameObjectID gameObj; // -1: every game object
};

struct alignas(8) SeApiMsgSetListenerPipeline
{
    SeApiMessage header;
    SeUInt32 listenerIndex;
    SeUInt8 audioEnabled;
    SeUInt8 motionEnabled;
};

struct alignas(8) SeApiMsgMotionPlayerListener
{
    SeApiMessage header;
    SeUInt8 player;
    SeUInt8 listener;
};

struct alignas(8) SeApiMsgMotionPlayerDevice
{
    SeApiMessage header;
    SeUInt8 player;
    SeUInt16 companyId;
    SeUInt16 deviceId;
    void* initData; // null for a removal
    SeUInt8 add;
};

struct alignas(8) SeApiMsgMotionPlayerVolume
{
    SeApiMessage header;
    SeReal32 volumeDb;
    SeUInt32 player;
};

struct alignas(8) SeApiMsgStopPlayingID
{
    SeApiMessage header;
    SePlayingID playingId;
    SeTimeMs duration;
    SeUInt32 curve;
};

struct alignas(8) SeApiMsgEventAction
{
    SeApiMessage header;
    CSeEventObject* event; // holds a reference
    SeGameObjectID gameObj; // -1: every game object
    SeUInt32 actionKind; // SeActionOnEventType
    SeTimeMs duration;
    SeUInt32 curve;
    SePlayingID playingId; // 0: all
};

struct alignas(8) SeApiMsgSetAttenuationScalingFactor
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeReal32 factor;
};

// Followed in the ring by count SeSoundPosition records.
struct alignas(8) SeApiMsgSetMultiplePositions
{
    SeApiMessage header;
    SeGameObjectID gameObj;
    SeUInt16 count;
    SeUInt32 multiPositionType; // 0 to 2

    SeSoundPosition* Positions() { return reinterpret_cast<SeSoundPosition*>(this + 1); }
    const SeSoundPosition* Positions() const { return reinterpret_cast<const SeSoundPosition*>(this + 1); }
};

struct alignas(8) SeApiMsgSetListenerScalingFactor
{
    SeApiMessage header;
    SeUInt32 listenerIndex;
    SeReal32 factor;
};

struct alignas(8) SeApiMsgSeek
{
    SeApiMessage header;
    CSeEventObject* event; // holds a reference
    SeGameObjectID gameObj; // -1: every game object
    union
    {
        SeTimeMs positionMs;
        SeReal32 positionFraction;
    };
    SeUInt8 isFraction;
    SeUInt8 snapToNearestMarker;
};

struct alignas(8) SeApiMsgSourcePlugin
{
    SeApiMessage header;
    SeGameObjectID gameObj; // -1 for a stop
    SePlayingID playingId; // the new one for a play, the one to stop for a stop
    SeUInt32 zero;
    SeUInt32 customWords[3]; // zero
    SeExternalSourceArray* externalSources; // null
    SePluginID pluginId;
    SeUInt32 companyId;
    SeUInt32 stop;
};

struct alignas(8) SeApiMsgSetEffect
{
    SeApiMessage header;
    SeUniqueID nodeId;
    SeUInt32 slot;
    SeUniqueID effectId; // share-set
    SeUInt32 nodeIsBus;
};

struct alignas(8) SeApiMsgSetPanningRule
{
    SeApiMessage header;
    SeUInt32 rule; // SePanningRule
};
} // namespace SE
