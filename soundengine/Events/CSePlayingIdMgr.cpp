#include "Events/CSePlayingIdMgr.h"

#include "Base/CSeAudioClock.h"
#include "Events/CSeSourcePositionTable.h"
#include "Memory/SeNew.h"
#include "Platform/CSeAutoLock.h"
#include "Platform/CSeThread.h"

#include <type_traits>

namespace SE
{
namespace
{
// A cancel clears the callbacks but keeps what is no callback, so that the play-position entry
// still goes with the playing id.
constexpr SeUInt32 NonCallbackFlags = 0xFFFF0000u;
// Callbacks the calling thread is inside of: a cancel from one of them must not wait for itself.
thread_local SeUInt32 t_callbackDepth = 0;
} // namespace

CSePlayingIdMgr::CSePlayingIdMgr()
{
    ClearBucketsLocked();
}

SERESULT CSePlayingIdMgr::Init()
{
    ClearBucketsLocked();
    return SE_Success;
}

void CSePlayingIdMgr::ClearBucketsLocked()
{
    for (SeUInt32 i = 0; i < BucketCount; ++i)
    {
        m_buckets[i] = nullptr;
        m_tails[i] = &m_buckets[i];
    }
    m_count = 0;
}

void CSePlayingIdMgr::Term()
{
    m_lock.Lock();
    for (SePlayingIdRecord*& bucket : m_buckets)
    {
        while (SePlayingIdRecord* record = bucket)
        {
            bucket = record->next;
            SeDelete(g_DefaultPoolId, record);
        }
    }
    ClearBucketsLocked();
    m_lock.Unlock();
}

SERESULT CSePlayingIdMgr::AddPlayingID(const SeCustomParams& params, SeCallbackFunc callback, void* cookie,
    SeUInt32 callbackFlags, SeUniqueID eventId, SeGameObjectID gameObj)
{
    SePlayingIdRecord* record = SeNew<SePlayingIdRecord>(g_DefaultPoolId);
    if (!record)
        return SE_Fail;
    record->eventId = eventId;
    record->gameObj = gameObj;
    record->customParams = params;
    record->callback = callback;
    record->cookie = cookie;
    record->callbackFlags = callback ? callbackFlags : callbackFlags & SE_FLAGS_KEPT_WITHOUT_CALLBACK;

    record->next = nullptr;
    CSeAutoLock<CSeCallbackLock> guard(m_lock);
    SePlayingIdRecord**& tail = m_tails[params.playingId % BucketCount];
    *tail = record;
    tail = &record->next;
    ++m_count;
    return SE_Success;
}

SePlayingIdRecord** CSePlayingIdMgr::FindLinkLocked(SePlayingID playingId)
{
    SePlayingIdRecord** link = &m_buckets[playingId % BucketCount];
    while (*link && (*link)->customParams.playingId != playingId)
        link = &(*link)->next;
    return link;
}

SePlayingIdRecord* CSePlayingIdMgr::FindLocked(SePlayingID playingId)
{
    return *FindLinkLocked(playingId);
}

void CSePlayingIdMgr::AddActionRef(SePlayingID playingId)
{
    if (playingId == SE_INVALID_PLAYING_ID)
        return;
    CSeAutoLock<CSeCallbackLock> guard(m_lock);
    if (SePlayingIdRecord* record = FindLocked(playingId))
        ++record->actionRefs;
}

void CSePlayingIdMgr::ReleaseActionRef(SePlayingID playingId)
{
    if (playingId == SE_INVALID_PLAYING_ID)
        return;
    m_lock.Lock();
    SePlayingIdRecord** link = FindLinkLocked(playingId);
    if (*link)
        --(*link)->actionRefs;
    EndIfDoneAndUnlock(link);
}

SeUInt32 CSePlayingIdMgr::AddInstanceRef(SePlayingID playingId)
{
    if (playingId == SE_INVALID_PLAYING_ID)
        return 0;
    CSeAutoLock<CSeCallbackLock> guard(m_lock);
    SePlayingIdRecord* record = FindLocked(playingId);
    if (!record)
        return 0;
    ++record->instanceRefs;
    return record->callbackFlags;
}

void CSePlayingIdMgr::ReleaseInstanceRef(SePlayingID playingId)
{
    if (playingId == SE_INVALID_PLAYING_ID)
        return;
    m_lock.Lock();
    SePlayingIdRecord** link = FindLinkLocked(playingId);
    if (*link)
        --(*link)->instanceRefs;
    EndIfDoneAndUnlock(link);
}

void CSePlayingIdMgr::EndIfDoneAndUnlock(SePlayingIdRecord** link)
{
    SePlayingIdRecord* record = *link;
    if (!record || record->actionRefs > 0 || record->instanceRefs > 0)
    {
        m_lock.Unlock();
        return;
    }
    const SePlayingID playingId = record->customParams.playingId;

    if ((record->callbackFlags & SeCallback_EnableGetSourcePlayPosition) && g_pPositionTable)
        g_pPositionTable->RemovePlayingID(playingId);
    SeEventCallbackInfo info{};
    info.cookie = record->cookie;
    info.gameObj = record->gameObj;
    info.playingId = playingId;
    info.eventId = record->eventId;
    const SeCallbackFunc callback = record->callback;
    const bool callBack = callback && (record->callbackFlags & SeCallback_EndOfEvent);
    *link = record->next;
    SePlayingIdRecord**& tail = m_tails[playingId % BucketCount];
    if (tail == &record->next)
        tail = link;
    --m_count;
    SeDelete(g_DefaultPoolId, record);

    if (!callBack)
    {
        m_lock.Unlock();
        return;
    }
    CallUnlocked(callback, SeCallback_EndOfEvent, &info);
}

template <class TInfo>
void CSePlayingIdMgr::Notify(SePlayingID playingId, SeUInt32 type, TInfo& info)
{
    m_lock.Lock();
    SePlayingIdRecord* record = FindLocked(playingId);
    if (!record || !record->callback || !(record->callbackFlags & type))
    {
        m_lock.Unlock();
        return;
    }
    info.cookie = record->cookie;
    info.gameObj = record->gameObj;
    info.playingId = playingId;
    if constexpr (std::is_base_of_v<SeEventCallbackInfo, TInfo>)
        info.eventId = record->eventId;
    const SeCallbackFunc callback = record->callback;
    CallUnlocked(callback, type, &info);
}

void CSePlayingIdMgr::NotifyEndOfDynamicSequenceItem(SePlayingID playingId, SeUniqueID audioNodeId, void* customInfo)
{
    SeDynamicSequenceItemCallbackInfo info{};
    info.audioNodeId = audioNodeId;
    info.customInfo = customInfo;
    Notify(playingId, SeCallback_EndOfDynamicSequenceItem, info);
}

void CSePlayingIdMgr::NotifyDuration(
    SePlayingID playingId, SeReal32 duration, SeReal32 estimatedDuration, SeUniqueID audioNodeId)
{
    SeDurationCallbackInfo info{};
    info.duration = duration;
    info.estimatedDuration = estimatedDuration;
    info.audioNodeId = audioNodeId;
    Notify(playingId, SeCallback_Duration, info);
}

void CSePlayingIdMgr::NotifyMusicPlayStarted(SePlayingID playingId)
{
    SeEventCallbackInfo info{};
    Notify(playingId, SeCallback_MusicPlayStarted, info);
}

void CSePlayingIdMgr::NotifyMarker(SePlayingID playingId, SeUInt32 identifier, SeUInt32 position, const char* label)
{
    SeMarkerCallbackInfo info{};
    info.identifier = identifier;
    info.position = position;
    info.label = label;
    Notify(playingId, SeCallback_Marker, info);
}

void CSePlayingIdMgr::NotifySpeakerVolumes(SePlayingID playingId, SeSpeakerVolumeMatrixCallbackInfo& info)
{
    Notify(playingId, SeCallback_SpeakerVolumeMatrix, info);
}

void CSePlayingIdMgr::NotifyMusicSync(SePlayingID playingId, SeUInt32 syncType, const SeReal32 durations[4])
{
    SeMusicSyncCallbackInfo info{};
    info.callbackType = syncType;
    info.beatDuration = durations[0];
    info.barDuration = durations[1];
    info.gridDuration = durations[2];
    info.gridOffset = durations[3];
    Notify(playingId, syncType, info);
}

void CSePlayingIdMgr::NotifyMusicCue(
    SePlayingID playingId, const SeReal32 durations[4], SeUInt32 cueId, const char* cueName)
{
    SeMusicSyncCallbackInfo info{};
    info.callbackType = SeCallback_MusicSyncUserCue;
    info.beatDuration = durations[0];
    info.barDuration = durations[1];
    info.gridDuration = durations[2];
    info.gridOffset = durations[3];
    info.userCueId = cueId;
    info.userCueName = cueName;
    Notify(playingId, SeCallback_MusicSyncUserCue, info);
}

void CSePlayingIdMgr::CallUnlocked(SeCallbackFunc callback, SeUInt32 type, void* info)
{
    // Counted in as the lock is given up: a cancel that takes the lock after this waits for it.
    m_lock.UnlockIntoCallback();
    ++t_callbackDepth;
    callback(type, info);
    --t_callbackDepth;
    m_lock.CallbackDone();
}

void CSePlayingIdMgr::WaitForCallbacks()
{
    // The audio thread runs the callbacks (and Term, on the game's thread, the last ones): a
    // cancel from inside one would wait for itself.
    if (t_callbackDepth > 0 || CSeThread::CurrentThreadId() == CSeAudioClock::AudioThreadId())
        return;
    m_lock.WaitForCallbacks();
}

void CSePlayingIdMgr::CancelCallback(SePlayingID playingId)
{
    m_lock.Lock();
    if (SePlayingIdRecord* record = FindLocked(playingId))
    {
        record->callback = nullptr;
        record->callbackFlags &= NonCallbackFlags;
    }
    m_lock.Unlock();
    WaitForCallbacks();
}

void CSePlayingIdMgr::CancelCallbackCookie(void* cookie)
{
    m_lock.Lock();
    for (SePlayingIdRecord* bucket : m_buckets)
    {
        for (SePlayingIdRecord* record = bucket; record; record = record->next)
        {
            if (record->cookie == cookie)
            {
                record->callback = nullptr;
                record->callbackFlags &= NonCallbackFlags;
            }
        }
    }
    m_lock.Unlock();
    WaitForCallbacks();
}

SeUInt32 CSePlayingIdMgr::Count()
{
    CSeAutoLock<CSeCallbackLock> guard(m_lock);
    return m_count;
}
} // namespace SE
