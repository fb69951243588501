#pragma once

// The sound engine's exported interface. Calls that change the sound only queue a message for the
// audio thread, which takes effect after the next RenderAudio; they may be made only between a
// successful Init and Term (before Init they return SE_Fail). Registrations, limits, name hashing
// and a few queries act at once on the caller's thread.

#include "Base/SeCurveInterpolation.h"
#include "Base/SeEngineHooks.h"
#include "Base/SeIdFromString.h"
#include "Base/SeInitSettings.h"
#include "Base/SeSpeakerVolumes.h"
#include "Base/SeTypes.h"
#include "Events/CSeBehavioralExtensions.h"
#include "Events/SeCallback.h"
#include "Events/SeExternalSourceInfo.h"
#include "Objects/SeAuxSendValue.h"
#include "Objects/SeListenerPosition.h"
#include "Objects/SeSoundPosition.h"
#include "Platform/SePlatformInitSettings.h"

namespace SE
{
enum SePanningRule : SeUInt32
{
    SePanningRule_Speakers = 0,
    SePanningRule_Headphones = 1,
};

// What ExecuteActionOnEvent does to everything an event started.
enum SeActionOnEventType : SeUInt32
{
    SeActionOnEvent_Stop = 0,
    SeActionOnEvent_Pause = 1,
    SeActionOnEvent_Resume = 2,
    SeActionOnEvent_Break = 3,
};


namespace SoundEngine
{
// How the positions of one game object combine for a listener.
enum MultiPositionType : SeUInt32
{
    MultiPositionType_Single = 0, // only the first position counts
    MultiPositionType_Summed = 1, // contributions of all positions add up
    MultiPositionType_Loudest = 2, // each speaker takes the largest contribution
};

// Start-up and shut-down.
void GetDefaultInitSettings(SeInitSettings& settings);
void GetDefaultPlatformInitSettings(SePlatformInitSettings& settings);
// Either pointer may be null (defaults). The platform record always receives the effective
// platform settings; the init record receives the stored settings once the managers were tried.
SERESULT Init(SeInitSettings* settings, SePlatformInitSettings* platformSettings);
// Safe at any time, also after a failed Init or twice.
void Term();
bool IsInitialized();

// Extensions: start-up and shut-down only (no lock).
SERESULT AddBehavioralExtension(SeBehavioralExtension extension);
SERESULT RemoveBehavioralExtension(SeBehavioralExtension extension);
// The same under the engine's global lock, safe while the audio thread runs.
SERESULT RegisterGlobalCallback(SeBehavioralExtension callback);
SERESULT UnregisterGlobalCallback(SeBehavioralExtension callback);
void RegisterStateChangeHook(SeStateChangeHook hook);
void RegisterHircItemHook(SeHircItemHook hook);

// Global limits set by the game; banks loaded later no longer change them.
SERESULT SetVolumeThreshold(SeReal32 volumeThresholdDb);
SERESULT SetMaxNumVoicesLimit(SeUInt16 maxNumVoices);

// The rule the audio thread applied when it executed the last SetPanningRule.
SePanningRule GetPanningRule();
// The output's current channel mask.
SeUInt32 GetSpeakerConfiguration();

// Closes the batch of calls made since the last one and wakes the audio thread.
SERESULT RenderAudio();

// Queued calls. Named forms return SE_IDNotFound when a name is null or hashes to 0.
SERESULT SetRTPCValue(SeRtpcID rtpcId, SeRtpcValue value, SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT,
    SeTimeMs duration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT SetRTPCValue(const char* rtpcName, SeRtpcValue value, SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT,
    SeTimeMs duration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT SetRTPCValue(const SeWChar* rtpcName, SeRtpcValue value, SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT,
    SeTimeMs duration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT ResetRTPCValue(SeRtpcID rtpcId, SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT, SeTimeMs duration = 0,
    SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT ResetRTPCValue(const char* rtpcName, SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT, SeTimeMs duration = 0,
    SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT ResetRTPCValue(const SeWChar* rtpcName, SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT, SeTimeMs duration = 0,
    SeCurveInterpolation curve = SeCurveInterpolation_Linear);

// Posting: the new playing id, or 0 for an unknown event (or a name hashing to 0) or when the
// playing id cannot be recorded; nothing is queued then.
SePlayingID PostEvent(SeUniqueID eventId, SeGameObjectID gameObj, SeUInt32 callbackFlags = 0,
    SeCallbackFunc callback = nullptr, void* cookie = nullptr, SeUInt32 externalSourceCount = 0,
    const SeExternalSourceInfo* externalSources = nullptr, SePlayingID targetPlayingId = SE_INVALID_PLAYING_ID);
SePlayingID PostEvent(const char* eventName, SeGameObjectID gameObj, SeUInt32 callbackFlags = 0,
    SeCallbackFunc callback = nullptr, void* cookie = nullptr, SeUInt32 externalSourceCount = 0,
    const SeExternalSourceInfo* externalSources = nullptr, SePlayingID targetPlayingId = SE_INVALID_PLAYING_ID);
SePlayingID PostEvent(const SeWChar* eventName, SeGameObjectID gameObj, SeUInt32 callbackFlags = 0,
    SeCallbackFunc callback = nullptr, void* cookie = nullptr, SeUInt32 externalSourceCount = 0,
    const SeExternalSourceInfo* externalSources = nullptr, SePlayingID targetPlayingId = SE_INVALID_PLAYING_ID);

// Callbacks cancelled for a playing id, or for every playing id with the cookie, never run once
// the cancel has returned (called from a callback, the cancel returns at once). Nothing before
// Init.
void CancelEventCallback(SePlayingID playingId);
void CancelEventCallbackCookie(void* cookie);
// The play position of the playing id's source in milliseconds, extrapolated to now when asked:
// SE_Success, SE_Fail when unknown (position 0), SE_InvalidParameter for a null out pointer. The
// post must have asked for it (SeCallback_EnableGetSourcePlayPosition).
SERESULT GetSourcePlayPosition(SePlayingID playingId, SeTimeMs* position, bool extrapolate = true);

// Act on what an event started; SE_Fail for an unknown event, which queues nothing.
SERESULT ExecuteActionOnEvent(SeUniqueID eventId, SeActionOnEventType action,
    SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT, SeTimeMs duration = 0,
    SeCurveInterpolation curve = SeCurveInterpolation_Linear, SePlayingID playingId = SE_INVALID_PLAYING_ID);
SERESULT ExecuteActionOnEvent(const char* eventName, SeActionOnEventType action,
    SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT, SeTimeMs duration = 0,
    SeCurveInterpolation curve = SeCurveInterpolation_Linear, SePlayingID playingId = SE_INVALID_PLAYING_ID);
SERESULT ExecuteActionOnEvent(const SeWChar* eventName, SeActionOnEventType action,
    SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT, SeTimeMs duration = 0,
    SeCurveInterpolation curve = SeCurveInterpolation_Linear, SePlayingID playingId = SE_INVALID_PLAYING_ID);
// Seek to a position in milliseconds, or to a fraction of the duration.
SERESULT SeekOnEvent(SeUniqueID eventId, SeGameObjectID gameObj, SeTimeMs position, bool seekToNearestMarker = false);
SERESULT SeekOnEvent(SeUniqueID eventId, SeGameObjectID gameObj, SeReal32 fraction, bool seekToNearestMarker = false);
SERESULT SeekOnEvent(
    const char* eventName, SeGameObjectID gameObj, SeTimeMs position, bool seekToNearestMarker = false);
SERESULT SeekOnEvent(
    const char* eventName, SeGameObjectID gameObj, SeReal32 fraction, bool seekToNearestMarker = false);
SERESULT SeekOnEvent(
    const SeWChar* eventName, SeGameObjectID gameObj, SeTimeMs position, bool seekToNearestMarker = false);
SERESULT SeekOnEvent(
    const SeWChar* eventName, SeGameObjectID gameObj, SeReal32 fraction, bool seekToNearestMarker = false);

// The state "none" is sent as state id 0.
SERESULT SetState(SeStateGroupID stateGroup, SeStateID state);
SERESULT SetState(const char* stateGroupName, const char* stateName);
SERESULT SetState(const SeWChar* stateGroupName, const SeWChar* stateName);
// For the music engine: a state change it held back, with its own flags.
SERESULT QueueSetState(SeStateGroupID stateGroup, SeStateID state, bool immediate, bool silent);

SERESULT SetSwitch(SeSwitchGroupID switchGroup, SeSwitchStateID switchState, SeGameObjectID gameObj);
SERESULT SetSwitch(const char* switchGroupName, const char* switchStateName, SeGameObjectID gameObj);
SERESULT SetSwitch(const SeWChar* switchGroupName, const SeWChar* switchStateName, SeGameObjectID gameObj);

SERESULT PostTrigger(SeTriggerID trigger, SeGameObjectID gameObj);
SERESULT PostTrigger(const char* triggerName, SeGameObjectID gameObj);
SERESULT PostTrigger(const SeWChar* triggerName, SeGameObjectID gameObj);

// 0 and -1 are refused with SE_Fail; the name is not kept.
SERESULT RegisterGameObj(SeGameObjectID gameObj);
SERESULT RegisterGameObj(SeGameObjectID gameObj, const char* name);
// 0 is refused with SE_Fail; -1 unregisters every game object.
SERESULT UnregisterGameObj(SeGameObjectID gameObj);
SERESULT UnregisterAllGameObj();

// Game object 0 is refused with SE_Fail.
SERESULT SetPosition(SeGameObjectID gameObj, const SeSoundPosition& position, SeUInt32 listenerIndex = 0xFFFFFFFFu);
SERESULT SetPositionInternal(SeGameObjectID gameObj, const SeSoundPosition& position, SeUInt32 listenerIndex);
// SE_InvalidParameter for a type above 2 or a non-zero count without positions; SE_Fail for more
// positions than one message can carry (84).
SERESULT SetMultiplePositions(
    SeGameObjectID gameObj, const SeSoundPosition* positions, SeUInt16 count, MultiPositionType type);
SERESULT SetActiveListeners(SeGameObjectID gameObj, SeUInt32 listenerMask);
SERESULT SetAttenuationScalingFactor(SeGameObjectID gameObj, SeReal32 factor);
// SE_InvalidParameter for more than 4 values.
SERESULT SetGameObjectAuxSendValues(SeGameObjectID gameObj, const SeAuxSendValue* values, SeUInt32 count);
SERESULT SetGameObjectOutputBusVolume(SeGameObjectID gameObj, SeReal32 volume);
SERESULT SetObjectObstructionAndOcclusion(
    SeGameObjectID gameObj, SeUInt32 listenerIndex, SeReal32 obstruction, SeReal32 occlusion);

SERESULT SetListenerPosition(const SeListenerPosition& position, SeUInt32 listenerIndex = 0);
SERESULT SetListenerScalingFactor(SeUInt32 listenerIndex, SeReal32 factor);
// Without volumes the listener keeps the volumes it has.
SERESULT SetListenerSpatialization(SeUInt32 listenerIndex, bool spatialized, const SeSpeakerVolumes* volumes = nullptr);
SERESULT SetListenerPipeline(SeUInt32 listenerIndex, bool audioEnabled, bool motionEnabled);

SERESULT SetAuxBusVolumes(SeUniqueID auxBusId, const SeSpeakerVolumes& volumes);
SERESULT SetBusEffect(SeUniqueID busId, SeUInt32 slot, SeUniqueID effectId);
SERESULT SetActorMixerEffect(SeUniqueID actorMixerId, SeUInt32 slot, SeUniqueID effectId);
SERESULT SetPanningRule(SePanningRule rule);

SERESULT StopAll(SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT);
SERESULT StopPlayingID(
    SePlayingID playingId, SeTimeMs duration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
// The new playing id, or 0 when the message could not be queued.
SePlayingID PlaySourcePlugin(SePluginID pluginId, SeUInt32 companyId, SeGameObjectID gameObj);
SERESULT StopSourcePlugin(SePluginID pluginId, SeUInt32 companyId, SePlayingID playingId);

// Monitoring and capture are not part of this engine: 4.
SERESULT StartOutputCapture(const char* fileName);
SERESULT StopOutputCapture();
SERESULT StartProfilerCapture(const char* fileName);
SERESULT StopProfilerCapture();
} // namespace SoundEngine

namespace MotionEngine
{
SERESULT SetPlayerListener(SeUInt8 player, SeUInt8 listener);
SERESULT AddPlayerMotionDevice(SeUInt8 player, SeUInt16 companyId, SeUInt16 deviceId, void* initData = nullptr);
SERESULT RemovePlayerMotionDevice(SeUInt8 player, SeUInt16 companyId, SeUInt16 deviceId);
SERESULT SetPlayerVolume(SeUInt8 player, SeReal32 volumeDb);
} // namespace MotionEngine

namespace Monitor
{
// The engine keeps no log: the posting functions do nothing and return SE_NotImplemented.
SERESULT PostCode(SeUInt32 errorCode, SeUInt32 errorLevel);
SERESULT PostString(const char* message, SeUInt32 errorLevel);
SERESULT PostString(const SeWChar* message, SeUInt32 errorLevel);
SERESULT SetLocalOutput(SeUInt32 errorLevels, void* handler);
SeUInt32 GetTimeStamp();
} // namespace Monitor
} // namespace SE

// Exported: copied from the init settings at start-up.
extern SE::SeAssertHook g_pAssertHook;
