#pragma once
// Dynamic sequences: the game plays a list of sounds one after the other on one game object and
// edits the list while it plays.
#include "Base/SeCurveInterpolation.h"
#include "Events/SeCallback.h"
#include "Events/SeDynamicSequencePlaylist.h"

namespace SE::SoundEngine::DynamicSequence
{
using PlaylistItem = SeDynamicSequenceItem;
using Playlist = SeDynamicSequencePlaylist;

enum DynamicSequenceType : SeUInt32
{
    DynamicSequenceType_SampleAccurate = 0, // each item continues the one before sample by sample
    DynamicSequenceType_NormalTransition = 1, // each item starts when the one before ends
};

// The sequence's playing id (its callbacks and its end-of-event come with it), or 0.
SePlayingID Open(SeGameObjectID gameObj, SeUInt32 callbackFlags = 0, SeCallbackFunc callback = nullptr,
    void* cookie = nullptr, DynamicSequenceType type = DynamicSequenceType_SampleAccurate);

// Each queues its command: SE_Fail for an unknown or closed sequence.
SERESULT Close(SePlayingID playingId);
SERESULT Play(
    SePlayingID playingId, SeTimeMs transitionDuration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT Pause(
    SePlayingID playingId, SeTimeMs transitionDuration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT Resume(
    SePlayingID playingId, SeTimeMs transitionDuration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
SERESULT Stop(
    SePlayingID playingId, SeTimeMs transitionDuration = 0, SeCurveInterpolation curve = SeCurveInterpolation_Linear);
// The items playing play their loops out and nothing follows them.
SERESULT Break(SePlayingID playingId);

// The list to edit, locked until UnlockPlaylist (the sequence stays alive meanwhile, even when
// closed); null for an unknown sequence.
Playlist* LockPlaylist(SePlayingID playingId);
// SE_Fail for a sequence that is not locked. A sequence waiting for items starts the new ones.
SERESULT UnlockPlaylist(SePlayingID playingId);
} // namespace SE::SoundEngine::DynamicSequence
