#include "Events/CSeSourcePositionTable.h"

#include "Base/SoundEngineState.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/SeClock.h"

#include <cstring>

namespace SE
{
namespace
{
constexpr SeSourcePosition UnknownPosition{-1, 1.0f, 0xFFFFFFFFu, 1};

// A non-negative millisecond value as an unsigned count, saturated.
SeUInt32 ToUnsignedMs(SeReal64 ms)
{
    if (!(ms > 0.0))
        return 0;
    if (ms >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<SeUInt32>(ms);
}
} // namespace

SERESULT CSeSourcePositionTable::Init(SeUInt32 initialCapacity)
{
    Term();
    if (initialCapacity == 0)
        return SE_Success;
    m_entries =
        static_cast<Entry*>(MemoryMgr::Malign(g_DefaultPoolId, initialCapacity * sizeof(Entry), alignof(Entry)));
    if (!m_entries)
        return SE_InsufficientMemory;
    m_capacity = initialCapacity;
    return SE_Success;
}

void CSeSourcePositionTable::Term()
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    if (m_entries)
        MemoryMgr::Free(g_DefaultPoolId, m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
}

CSeSourcePositionTable::Entry* CSeSourcePositionTable::Find(SePlayingID playingId)
{
    for (SeUInt32 i = 0; i < m_count; ++i)
        if (m_entries[i].playingId == playingId)
            return &m_entries[i];
    return nullptr;
}

CSeSourcePositionTable::Entry* CSeSourcePositionTable::Append(SePlayingID playingId, const void* source)
{
    if (m_count == m_capacity)
    {
        // Grows one entry at a time: few sounds ask for their position.
        auto* grown =
            static_cast<Entry*>(MemoryMgr::Malign(g_DefaultPoolId, (m_capacity + 1) * sizeof(Entry), alignof(Entry)));
        if (!grown)
            return nullptr;
        if (m_entries)
        {
            std::memcpy(grown, m_entries, m_count * sizeof(Entry));
            MemoryMgr::Free(g_DefaultPoolId, m_entries);
        }
        m_entries = grown;
        ++m_capacity;
    }
    Entry& entry = m_entries[m_count++];
    entry = Entry{playingId, UnknownPosition, m_frameTimestamp, source};
    return &entry;
}

void CSeSourcePositionTable::RemoveAt(SeUInt32 index)
{
    m_entries[index] = m_entries[--m_count];
}

SeSourcePosition* CSeSourcePositionTable::Add(SePlayingID playingId, const void* source)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    if (Entry* entry = Find(playingId))
        return &entry->position;
    Entry* entry = Append(playingId, source);
    return entry ? &entry->position : nullptr;
}

void CSeSourcePositionTable::UpdatePosition(SePlayingID playingId, const SeSourcePosition& report, const void* source)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    Entry* entry = Find(playingId);
    if (!entry)
    {
        entry = Append(playingId, source);
        if (!entry)
            return;
        m_frameTimestamp = static_cast<SeUInt64>(Clock::PerformanceCounter());
    }
    else if (entry->source != source)
    {
        return;
    }
    entry->position = report;
    entry->timestamp = m_frameTimestamp;
}

void CSeSourcePositionTable::SetRate(SePlayingID playingId, SeReal32 rate)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    if (Entry* entry = Find(playingId))
    {
        entry->position.rate = rate;
        entry->timestamp = m_frameTimestamp;
    }
}

void CSeSourcePositionTable::Remove(SePlayingID playingId, const void* source)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    for (SeUInt32 i = 0; i < m_count; ++i)
    {
        if (m_entries[i].playingId == playingId)
        {
            if (m_entries[i].source == source)
                RemoveAt(i);
            return;
        }
    }
}

void CSeSourcePositionTable::RemovePlayingID(SePlayingID playingId)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    for (SeUInt32 i = 0; i < m_count; ++i)
    {
        if (m_entries[i].playingId == playingId)
        {
            RemoveAt(i);
            return;
        }
    }
}

void CSeSourcePositionTable::StampFrame()
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    m_frameTimestamp = static_cast<SeUInt64>(Clock::PerformanceCounter());
}

bool CSeSourcePositionTable::IsEmpty()
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    return m_count == 0;
}

SERESULT CSeSourcePositionTable::GetSourcePlayPosition(SePlayingID playingId, SeTimeMs& positionMs, bool extrapolate)
{
    CSeAutoLock<CSePlainLock> guard(m_lock);
    const Entry* entry = Find(playingId);
    if (!entry || entry->position.sampleRate == 1)
    {
        positionMs = 0;
        return SE_Fail;
    }
    const SeSourcePosition& report = entry->position;
    SeReal64 position = static_cast<SeReal32>(report.position) * 1000.0f / static_cast<SeReal32>(report.sampleRate);
    const SeReal64 duration =
        static_cast<SeReal32>(report.duration) * 1000.0f / static_cast<SeReal32>(report.sampleRate);
    if (extrapolate && g_TicksPerMs > 0.0f)
    {
        const SeInt64 elapsed = Clock::PerformanceCounter() - static_cast<SeInt64>(entry->timestamp);
        position += static_cast<SeReal64>(elapsed) / g_TicksPerMs * report.rate;
    }
    const SeUInt32 positionValue = ToUnsignedMs(position);
    const SeUInt32 durationValue = ToUnsignedMs(duration);
    positionMs = static_cast<SeTimeMs>(positionValue < durationValue ? positionValue : durationValue);
    return SE_Success;
}
} // namespace SE
