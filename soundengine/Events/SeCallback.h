#pragma once

#include "Base/SeSpeakerVolumes.h"
#include "Base/SeTypes.h"

namespace SE
{
// Notifications a post may ask for: bit flags kept by its playing id.
enum SeCallbackType : SeUInt32
{
    SeCallback_EndOfEvent = 0x1,
    SeCallback_EndOfDynamicSequenceItem = 0x2,
    SeCallback_Marker = 0x4,
    SeCallback_Duration = 0x8,
    SeCallback_SpeakerVolumeMatrix = 0x10,
    SeCallback_MusicPlayStarted = 0x80,
    SeCallback_MusicSyncBeat = 0x100,
    SeCallback_MusicSyncBar = 0x200,
    SeCallback_MusicSyncEntry = 0x400,
    SeCallback_MusicSyncExit = 0x800,
    SeCallback_MusicSyncGrid = 0x1000,
    SeCallback_MusicSyncUserCue = 0x2000,
    SeCallback_MusicSyncPoint = 0x4000,
    // Not a callback: the playing id keeps a source play-position entry.
    SeCallback_EnableGetSourcePlayPosition = 0x10000,
    SeCallback_EnableGetMusicPlayPosition = 0x20000,
};

// The flags a post without a callback keeps: marker, user cue and the non-callback bits.
inline constexpr SeUInt32 SE_FLAGS_KEPT_WITHOUT_CALLBACK = 0xFFFF2004u;

// Head of every callback information record.
struct SeCallbackInfo
{
    void* cookie;
    SeGameObjectID gameObj;
    SePlayingID playingId;
};

// End of event, and music play started.
struct SeEventCallbackInfo : SeCallbackInfo
{
    SeUniqueID eventId;
};

struct SeDynamicSequenceItemCallbackInfo : SeCallbackInfo
{
    SeUniqueID audioNodeId;
    void* customInfo;
};

struct SeDurationCallbackInfo : SeEventCallbackInfo
{
    SeReal32 duration; // milliseconds
    SeReal32 estimatedDuration; // milliseconds
    SeUniqueID audioNodeId;
};

struct SeMarkerCallbackInfo : SeEventCallbackInfo
{
    SeUInt32 identifier;
    SeUInt32 position; // sample frames
    const char* label;
};

// The voice's own volumes, which the callback may change in place.
struct SeSpeakerVolumeMatrixCallbackInfo : SeEventCallbackInfo
{
    SeSpeakerVolumes* dryVolumes; // one per channel of the mask, up to 6
    SeSpeakerVolumes* auxVolumes; // the aux sends' base, per channel as the dry; null without sends
    SeUInt32 auxCount; // 0 or the channel count
    SeUInt32 channelMask;
};

// Music sync points and user cues: the segment's four lengths in seconds, and for a user cue its id
// and name (valid only during the callback).
struct SeMusicSyncCallbackInfo : SeCallbackInfo
{
    SeUInt32 callbackType;
    SeReal32 beatDuration;
    SeReal32 barDuration;
    SeReal32 gridDuration;
    SeReal32 gridOffset;
    SeUInt32 userCueId; // 0 for sync points
    const char* userCueName; // null for sync points and unnamed cues
};

// Notifications a post asked for: (callback type bit, its information record).
using SeCallbackFunc = void (*)(SeUInt32 callbackType, void* callbackInfo);
} // namespace SE
