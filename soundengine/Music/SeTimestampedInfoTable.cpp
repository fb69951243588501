#include "Music/SeTimestampedInfoTable.h"

#include "Platform/CSeAutoLock.h"
#include "Platform/SeClock.h"


namespace SE
{
bool SeTimestampedInfoTable::Add(SePlayingID playingId)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    return m_entries.AddLast(Entry{playingId, SeSegmentInfo{}, Clock::PerformanceCounter()}) != nullptr;
}

void SeTimestampedInfoTable::Remove(SePlayingID playingId)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    const SeUInt32 index = FindLocked(playingId);
    if (index < m_entries.Length())
        m_entries.Erase(index);
}

void SeTimestampedInfoTable::Update(SePlayingID playingId, const SeSegmentInfo& info)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    const SeUInt32 index = FindLocked(playingId);
    if (index < m_entries.Length())
    {
        m_entries[index].info = info;
        m_entries[index].stamp = Clock::PerformanceCounter();
    }
}

bool SeTimestampedInfoTable::Find(SePlayingID playingId, SeSegmentInfo& info, SeInt64& stamp)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    const SeUInt32 index = FindLocked(playingId);
    if (index >= m_entries.Length())
        return false;
    info = m_entries[index].info;
    stamp = m_entries[index].stamp;
    return true;
}

SeUInt32 SeTimestampedInfoTable::Count()
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    return m_entries.Length();
}

void SeTimestampedInfoTable::Term()
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    m_entries.Term();
}

SeUInt32 SeTimestampedInfoTable::FindLocked(SePlayingID playingId) const
{
    SeUInt32 index = 0;
    while (index < m_entries.Length() && m_entries[index].playingId != playingId)
        ++index;
    return index;
}
} // namespace SE
