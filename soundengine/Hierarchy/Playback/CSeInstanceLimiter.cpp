#include "Hierarchy/Playback/CSeInstanceLimiter.h"

#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"

#include <algorithm>

namespace SE
{
CSeInstanceLimiter::~CSeInstanceLimiter()
{
    Term();
}

void CSeInstanceLimiter::Term()
{
    if (m_listed)
        CSeVoiceManager::RemoveActiveLimiter(this);
    m_entries.Term();
}

bool CSeInstanceLimiter::Before(const SeLimiterEntry* a, const SeLimiterEntry* b) const
{
    if (a->m_priority != b->m_priority)
        return a->m_priority > b->m_priority;
    return m_killNewest ? a->m_serial < b->m_serial : a->m_serial > b->m_serial;
}

SeUInt32 CSeInstanceLimiter::LowerBound(const SeLimiterEntry* entry, SeUInt32 low, SeUInt32 high) const
{
    while (low < high)
    {
        const SeUInt32 middle = (low + high) / 2;
        if (Before(m_entries[middle], entry))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

SERESULT CSeInstanceLimiter::Insert(SeLimiterEntry* entry, Kind kind)
{
    // Doubling keeps the copies of a growing limiter linear in its size.
    const SeUInt32 capacity = m_entries.Capacity();
    if (m_entries.Length() == capacity && !m_entries.Reserve(capacity < 8 ? 8 : capacity * 2))
        return SE_Fail;
    if (!m_entries.Insert(LowerBound(entry, 0, m_entries.Length()), entry))
        return SE_Fail;
    if (!m_listed)
    {
        m_kind = kind;
        CSeVoiceManager::AddActiveLimiter(this);
    }
    return SE_Success;
}

SeUInt32 CSeInstanceLimiter::Find(const SeLimiterEntry* entry) const
{
    const SeUInt32 at = LowerBound(entry, 0, m_entries.Length());
    if (at < m_entries.Length() && m_entries[at] == entry)
        return at;
    // The key moved without the limiter: the address still finds it.
    for (SeUInt32 i = 0; i < m_entries.Length(); ++i)
        if (m_entries[i] == entry)
            return i;
    return m_entries.Length();
}

void CSeInstanceLimiter::Remove(SeLimiterEntry* entry)
{
    const SeUInt32 at = Find(entry);
    if (at == m_entries.Length())
        return;
    m_entries.Erase(at);
    if (m_entries.IsEmpty() && m_listed)
        CSeVoiceManager::RemoveActiveLimiter(this);
}

void CSeInstanceLimiter::Reseat(SeUInt32 index)
{
    const SeUInt32 count = m_entries.Length();
    if (index >= count)
        return;
    SeLimiterEntry** entries = m_entries.begin();
    SeLimiterEntry* entry = entries[index];
    if (index > 0 && Before(entry, entries[index - 1]))
    {
        // Moves up, in front of every entry it goes before.
        const SeUInt32 place = LowerBound(entry, 0, index);
        std::copy_backward(entries + place, entries + index, entries + index + 1);
        entries[place] = entry;
    }
    else if (index + 1 < count && Before(entries[index + 1], entry))
    {
        // Moves down, past every entry behind it that goes before it.
        const SeUInt32 place = LowerBound(entry, index + 1, count);
        std::copy(entries + index + 1, entries + place, entries + index);
        entries[place - 1] = entry;
    }
}

void CSeInstanceLimiter::UpdatePriority(SeReal32 priority, SeLimiterEntry* entry)
{
    const SeUInt32 at = Find(entry);
    entry->m_priority = priority;
    Reseat(at);
}

void CSeInstanceLimiter::SetKillNewest(bool killNewest)
{
    if (m_killNewest == killNewest)
        return;
    m_killNewest = killNewest;
    Resort();
}

void CSeInstanceLimiter::Resort()
{
    // Insertion sort in place: the array is small and nearly sorted.
    for (SeUInt32 i = 1; i < m_entries.Length(); ++i)
    {
        SeLimiterEntry* entry = m_entries[i];
        SeUInt32 at = i;
        for (; at > 0 && Before(entry, m_entries[at - 1]); --at)
            m_entries[at] = m_entries[at - 1];
        m_entries[at] = entry;
    }
}

void CSeInstanceLimiter::Enforce()
{
    if (m_max == 0 || m_entries.Length() <= m_max)
        return;
    SeUInt32 placed = 0;
    SeUInt32 i = 0;
    for (; i < m_entries.Length() && placed < m_max; ++i)
    {
        if (static_cast<CSePlaybackInstance*>(m_entries[i])->TakesLimitPlace())
            ++placed;
    }
    for (; i < m_entries.Length(); ++i)
    {
        auto* instance = static_cast<CSePlaybackInstance*>(m_entries[i]);
        if (instance->IsStopping())
            continue;
        if (m_useVirtual)
            instance->KillOrVirtualize(m_kind == Kind_Global);
        else
            instance->Kill(m_kind == Kind_Global);
    }
}
} // namespace SE
