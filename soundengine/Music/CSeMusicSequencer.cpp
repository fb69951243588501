#include "Music/CSeMusicSequencer.h"

#include "Memory/SeNew.h"
#include "Music/CSeMusicSyncContext.h"
#include "Objects/CSeRegisteredObj.h"

namespace SE
{
CSeMusicSequencer::CSeMusicSequencer(
    CSeMusicSyncContext* topLevel, const SeCustomParams& params, CSeRegisteredObj* gameObj)
    : m_pTopLevel(topLevel), m_params(params), m_pGameObj(gameObj)
{
    if (m_pGameObj)
        m_pGameObj->AddRef();
}

CSeMusicSequencer::~CSeMusicSequencer()
{
    ClearStingerRecords();
    if (m_pGameObj)
        m_pGameObj->Release();
}

void CSeMusicSequencer::Advance(SeUInt32 frames)
{
    CSeMusicSyncContext* context = m_pTopLevel;
    context->AddRef();
    if ((context->IsPlaying() || context->IsStopping()) && !context->IsPaused())
    {
        m_frameLength = frames;
        context->Process(static_cast<SeInt64>(m_clock), frames, SeMusicCut{});
        m_clock += frames;
    }
    context->Release();
}

SeInt64 CSeMusicSequencer::Now() const
{
    return static_cast<SeInt64>(m_clock) - m_pTopLevel->Offset();
}

SeInt64 CSeMusicSequencer::FindStateSyncPoint(SeStateGroupID group, SeUInt32& depth, SeInt64& time)
{
    depth = 0;
    return m_pTopLevel->FindStateSyncPoint(group, Now(), depth, time);
}

SERESULT CSeMusicSequencer::ScheduleStateChange(SePendingStateChange* change, SeUInt32 depth, SeInt64 time)
{
    return m_pTopLevel->ScheduleStateChange(change, depth, time);
}

void CSeMusicSequencer::ClearStingerRecords()
{
    while (SeStingerRecord* record = m_pStingers)
    {
        m_pStingers = record->next;
        if (record->context)
            record->context->Release();
        SeDelete(g_DefaultPoolId, record);
    }
}
} // namespace SE
