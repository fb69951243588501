#pragma once

#include "Base/SeTypes.h"
#include "Events/CSeCallbackLock.h"
#include "Events/SeCallback.h"
#include "Events/SeCustomParams.h"
#include "Events/SePlayingIdRecord.h"

namespace SE
{
// The live playing ids. Each ends when its last delayed action and its last playback instance are
// gone, and then calls back the end of its event. Every notification the game asked for goes
// through here, and a cancelled callback is never running once the cancel has returned (unless
// the cancel came from inside a callback). The callbacks run without the
// manager's lock, so they may call the engine's interface; a cancel made from inside a callback
// does not wait.
class CSePlayingIdMgr
{
public:
    static constexpr SeUInt32 BucketCount = 31;

    CSePlayingIdMgr();
    ~CSePlayingIdMgr() { Term(); }
    CSePlayingIdMgr(const CSePlayingIdMgr&) = delete;
    CSePlayingIdMgr& operator=(const CSePlayingIdMgr&) = delete;

    SERESULT Init();
    // Frees the records left, without calling back.
    void Term();

    // A record for the post with its creation action reference; SE_Fail when memory runs out.
    // Without a callback only the flags that need none are kept.
    SERESULT AddPlayingID(const SeCustomParams& params, SeCallbackFunc callback, void* cookie, SeUInt32 callbackFlags,
        SeUniqueID eventId, SeGameObjectID gameObj);

    // Ignored for playing id 0 and unknown ids.
    void AddActionRef(SePlayingID playingId);
    void ReleaseActionRef(SePlayingID playingId);
    // The record's callback flags (0 for an unknown id).
    SeUInt32 AddInstanceRef(SePlayingID playingId);
    void ReleaseInstanceRef(SePlayingID playingId);

    void NotifyEndOfDynamicSequenceItem(SePlayingID playingId, SeUniqueID audioNodeId, void* customInfo);
    void NotifyDuration(SePlayingID playingId, SeReal32 duration, SeReal32 estimatedDuration, SeUniqueID audioNodeId);
    void NotifyMusicPlayStarted(SePlayingID playingId);
    void NotifyMarker(SePlayingID playingId, SeUInt32 identifier, SeUInt32 position, const char* label);
    // The caller fills its own fields; the head and the event id are filled here.
    void NotifySpeakerVolumes(SePlayingID playingId, SeSpeakerVolumeMatrixCallbackInfo& info);
    // durations: beat, bar, grid and grid offset in seconds.
    void NotifyMusicSync(SePlayingID playingId, SeUInt32 syncType, const SeReal32 durations[4]);
    void NotifyMusicCue(SePlayingID playingId, const SeReal32 durations[4], SeUInt32 cueId, const char* cueName);

    // Clear the callback of one playing id, or of every one with the cookie, then wait until no
    // callback runs (not on the audio thread).
    void CancelCallback(SePlayingID playingId);
    void CancelCallbackCookie(void* cookie);

    // Live playing ids, for checks.
    SeUInt32 Count();

private:
    // The link that holds the record, pointing to null when there is none.
    SePlayingIdRecord** FindLinkLocked(SePlayingID playingId);
    SePlayingIdRecord* FindLocked(SePlayingID playingId);
    // Called with the lock held on the record's link (FindLinkLocked); releases it.
    void EndIfDoneAndUnlock(SePlayingIdRecord** link);
    // Fills the head (and the event id for event infos), then calls the callback without the
    // lock; nothing when the record is gone, has no callback or did not ask for the type.
    template <class TInfo>
    void Notify(SePlayingID playingId, SeUInt32 type, TInfo& info);
    // Called with the lock held; calls without it.
    void CallUnlocked(SeCallbackFunc callback, SeUInt32 type, void* info);
    void WaitForCallbacks();

    // Sets every bucket empty, its tail link at its head.
    void ClearBucketsLocked();

    // Also counts the callbacks running without it: a cancel that took the lock after one began
    // waits for the count to fall to 0.
    CSeCallbackLock m_lock;
    SePlayingIdRecord* m_buckets[BucketCount] = {};
    // Each bucket's last link, where the next record goes: a bucket keeps its records in post
    // order, so the audio thread, which executes posts in that order, finds the record of the post
    // it runs at the head instead of behind every later post still queued.
    SePlayingIdRecord** m_tails[BucketCount] = {};
    SeUInt32 m_count = 0;
};

extern CSePlayingIdMgr* g_pPlayingIdMgr;
} // namespace SE
