#include "Music/SeTimestampedInfoTable.h"

#include "Memory/SeMemoryMgr.h"
#include "Platform/CSeAutoLock.h"
#include "Platform/SeClock.h"

#include <cstring>

namespace SE
{
bool SeTimestampedInfoTable::Add(SePlayingID playingId)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    auto* entries = static_cast<Entry*>(MemoryMgr::Malloc(g_DefaultPoolId, (m_count + 1) * sizeof(Entry)));
    if (!entries)
        return false;
    if (m_entries)
    {
        std::memcpy(entries, m_entries, m_count * sizeof(Entry));
        MemoryMgr::Free(g_DefaultPoolId, m_entries);
    }
    m_entries = entries;
    m_entries[m_count++] = Entry{playingId, SeSegmentInfo{}, Clock::PerformanceCounter()};
    return true;
}

void SeTimestampedInfoTable::Remove(SePlayingID playingId)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    Entry* entry = FindLocked(playingId);
    if (!entry)
        return;
    const SeUInt32 index = static_cast<SeUInt32>(entry - m_entries);
    std::memmove(entry, entry + 1, (m_count - index - 1) * sizeof(Entry));
    --m_count;
}

void SeTimestampedInfoTable::Update(SePlayingID playingId, const SeSegmentInfo& info)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    if (Entry* entry = FindLocked(playingId))
    {
        entry->info = info;
        entry->stamp = Clock::PerformanceCounter();
    }
}

bool SeTimestampedInfoTable::Find(SePlayingID playingId, SeSegmentInfo& info, SeInt64& stamp)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    const Entry* entry = FindLocked(playingId);
    if (!entry)
        return false;
    info = entry->info;
    stamp = entry->stamp;
    return true;
}

SeUInt32 SeTimestampedInfoTable::Count()
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    return m_count;
}

void SeTimestampedInfoTable::Term()
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    if (m_entries)
        MemoryMgr::Free(g_DefaultPoolId, m_entries);
    m_entries = nullptr;
    m_count = 0;
}

SeTimestampedInfoTable::Entry* SeTimestampedInfoTable::FindLocked(SePlayingID playingId)
{
    for (SeUInt32 i = 0; i < m_count; ++i)
        if (m_entries[i].playingId == playingId)
            return &m_entries[i];
    return nullptr;
}
} // namespace SE
