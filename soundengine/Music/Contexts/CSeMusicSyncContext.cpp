#include "Music/Contexts/CSeMusicSyncContext.h"

#include "Music/CSeMusicManager.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Music/CSeScheduledItem.h"

#include <limits>

namespace SE
{
SERESULT CSeMusicSyncContext::Init(CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    if (m_pParent)
    {
        m_pParent->AddChild(this);
        m_pSequencer = static_cast<CSeMusicSyncContext*>(m_pParent)->Sequencer();
        return SE_Success;
    }
    CSeMusicManager* manager = CSeMusicManager::Get();
    return manager ? manager->AddTopLevelContext(this, params, gameObj) : SE_Fail;
}

void CSeMusicSyncContext::LeaveTopLevel()
{
    if (CSeMusicManager* manager = CSeMusicManager::Get())
        manager->RemoveTopLevelContext(this);
}

void CSeMusicSyncContext::MarkStopped()
{
    CSeMusicPlayContext::MarkStopped();
    if (!m_pParent && m_pSequencer)
        m_pSequencer->ClearStingerRecords();
}

SERESULT CSeMusicSyncContext::SeekToTime(SeTimeMs&, bool)
{
    return SE_Fail;
}

SERESULT CSeMusicSyncContext::SeekToPercent(SeReal32&, bool)
{
    return SE_Fail;
}

SERESULT CSeMusicSyncContext::GetSegmentInfo(SeSegmentInfo& info) const
{
    CSeScheduleWindowIterator it(const_cast<CSeMusicSyncContext*>(this), false);
    if (!it.IsValid() || !m_pSequencer)
        return SE_Fail;
    return it.Item()->GetSegmentInfo(it.ToSegment(Now()), info);
}

SeInt64 CSeMusicSyncContext::Now() const
{
    return m_pSequencer ? static_cast<SeInt64>(m_pSequencer->Clock()) - GetAbsoluteOffset() : 0;
}

SeInt64 CSeMusicSyncContext::GetAbsoluteOffset() const
{
    SeInt64 offset = 0;
    for (const CSeMusicPlayContext* context = this; context; context = context->Parent())
        offset += static_cast<const CSeMusicSyncContext*>(context)->m_offset;
    return offset;
}

SeInt32 CSeMusicSyncContext::GetLookAheadOffset() const
{
    SeInt64 playTime = 0;
    SeInt64 startPosition = 0;
    if (!GetLookAheadBounds(playTime, startPosition))
        return 0;
    const SeInt64 lookAhead = startPosition - playTime;
    if (lookAhead > std::numeric_limits<SeInt32>::max())
        return std::numeric_limits<SeInt32>::max();
    return lookAhead < 0 ? 0 : static_cast<SeInt32>(lookAhead);
}
} // namespace SE
