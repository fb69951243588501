#include "Banks/CSeMediaTable.h"

#include "Banks/CSeLoadedBank.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/CSeAutoLock.h"

#include <cstring>

namespace SE
{
CSeMediaTable::Holder* CSeMediaTable::HolderList::AddLast(const Holder& holder)
{
    if (m_count == 0)
    {
        m_first = holder;
        m_count = 1;
        return &m_first;
    }
    Holder* added = m_more.AddLast(holder);
    if (added)
        ++m_count;
    return added;
}

void CSeMediaTable::HolderList::Erase(SeUInt32 index)
{
    if (index == 0 && !m_more.IsEmpty())
    {
        m_first = m_more[0];
        m_more.Erase(0);
    }
    else if (index != 0)
    {
        m_more.Erase(index - 1);
    }
    --m_count;
}

SERESULT CSeMediaTable::IndexBank(CSeLoadedBank& bank)
{
    if (bank.m_mediaProgress != 0 || bank.m_mediaCount == 0)
        return SE_Success;
    CSeAutoLock<CSeLock> lock(m_lock);
    for (SeUInt32 i = 0; i < bank.m_mediaCount; ++i)
    {
        const SeMediaHeader& media = bank.m_mediaIndex[i];
        if (media.id != SE_INVALID_MEDIA_ID)
        {
            const Holder holder{&bank, bank.m_mediaBlock + media.offset, media.size};
            Entry* entry = m_entries.Find(media.id);
            // A prepared copy serves the media: the bank only counts.
            if (entry && entry->prepared)
            {
                ++entry->refCount;
                bank.m_mediaProgress = i + 1;
                continue;
            }
            const bool created = !entry;
            if (created)
                entry = m_entries.Insert(media.id);
            Holder* listed = nullptr;
            if (entry)
            {
                for (SeUInt32 h = 0; h < entry->holders.Length(); ++h)
                    if (entry->holders[h].bank == &bank)
                        listed = &entry->holders[h];
                if (listed)
                    *listed = holder;
                else
                    listed = entry->holders.AddLast(holder);
            }
            if (!listed)
            {
                if (created && entry)
                    m_entries.Remove(media.id);
                UnindexLocked(bank, i);
                bank.m_mediaProgress = 0;
                return SE_InsufficientMemory;
            }
            ++entry->refCount;
        }
        bank.m_mediaProgress = i + 1;
    }
    return SE_Success;
}

void CSeMediaTable::UnindexBank(CSeLoadedBank& bank)
{
    CSeAutoLock<CSeLock> lock(m_lock);
    UnindexLocked(bank, bank.m_mediaProgress);
    bank.m_mediaProgress = 0;
}

void CSeMediaTable::UnindexLocked(CSeLoadedBank& bank, SeUInt32 count)
{
    for (SeUInt32 i = count; i-- > 0;)
    {
        const SeMediaID id = bank.m_mediaIndex[i].id;
        Entry* entry = id != SE_INVALID_MEDIA_ID ? m_entries.Find(id) : nullptr;
        if (!entry)
            continue;
        for (SeUInt32 h = 0; h < entry->holders.Length(); ++h)
        {
            if (entry->holders[h].bank == &bank)
            {
                entry->holders.Erase(h);
                break;
            }
        }
        DropLocked(id, *entry);
    }
}

bool CSeMediaTable::GetLocked(SeMediaID id, const SeUInt8*& data, SeUInt32& size, CSeLoadedBank*& bank)
{
    data = nullptr;
    size = 0;
    bank = nullptr;
    CSeAutoLock<CSeLock> lock(m_lock);
    Entry* entry = m_entries.Find(id);
    if (!entry)
        return false;
    if (entry->prepared)
    {
        ++entry->refCount;
        data = entry->prepared;
        size = entry->preparedSize;
        return true;
    }
    for (SeUInt32 h = 0; h < entry->holders.Length(); ++h)
    {
        const Holder& holder = entry->holders[h];
        if (!(holder.bank->m_flags & CSeLoadedBank::Flag_Unloading))
        {
            ++entry->refCount;
            ++holder.bank->m_loadRefCount;
            data = holder.data;
            size = holder.size;
            bank = holder.bank;
            return true;
        }
    }
    return false;
}

void CSeMediaTable::Release(SeMediaID id)
{
    CSeAutoLock<CSeLock> lock(m_lock);
    if (Entry* entry = m_entries.Find(id))
        DropLocked(id, *entry);
}

void CSeMediaTable::DropLocked(SeMediaID id, Entry& entry)
{
    if (--entry.refCount > 0)
        return;
    FreeCopy(entry.prepared);
    m_entries.Remove(id);
}

SeUInt8* CSeMediaTable::AllocateCopy(SeUInt32 size)
{
    return static_cast<SeUInt8*>(MemoryMgr::Malign(m_preparePool, size, 16));
}

void CSeMediaTable::FreeCopy(SeUInt8* block)
{
    if (block)
        MemoryMgr::Free(m_preparePool, block);
}

SERESULT CSeMediaTable::BeginPrepare(SeMediaID id, SeUInt32 size, SeUInt8*& block)
{
    block = nullptr;
    CSeAutoLock<CSeLock> lock(m_lock);
    Entry* entry = m_entries.Find(id);
    if (!entry && !(entry = m_entries.Insert(id)))
        return SE_Fail;
    ++entry->refCount;
    if (entry->prepared)
        return SE_Success;
    // A loaded bank holds it: copied from its memory, not read again.
    const SeUInt32 copySize = entry->holders.Length() != 0 ? entry->holders[0].size : size;
    SeUInt8* copy = copySize != 0 ? AllocateCopy(copySize) : nullptr;
    if (!copy)
    {
        DropLocked(id, *entry);
        return SE_InsufficientMemory;
    }
    if (entry->holders.Length() != 0)
    {
        std::memcpy(copy, entry->holders[0].data, copySize);
        entry->prepared = copy;
        entry->preparedSize = copySize;
        return SE_Success;
    }
    block = copy;
    return SE_Success;
}

void CSeMediaTable::FinishPrepare(SeMediaID id, SeUInt8* block, SeUInt32 size, bool filled)
{
    CSeAutoLock<CSeLock> lock(m_lock);
    Entry* entry = m_entries.Find(id);
    if (filled && entry && !entry->prepared)
    {
        entry->prepared = block;
        entry->preparedSize = size;
        return;
    }
    FreeCopy(block);
    if (entry)
        DropLocked(id, *entry);
}

SeUInt32 CSeMediaTable::Count()
{
    CSeAutoLock<CSeLock> lock(m_lock);
    return m_entries.Count();
}

SeUInt32 CSeMediaTable::PreparedCount()
{
    CSeAutoLock<CSeLock> lock(m_lock);
    SeUInt32 count = 0;
    m_entries.ForEach([&](const Entry& entry) { count += entry.prepared ? 1 : 0; });
    return count;
}

void CSeMediaTable::Term()
{
    CSeAutoLock<CSeLock> lock(m_lock);
    m_entries.ForEach(
        [&](Entry& entry)
        {
            FreeCopy(entry.prepared);
            entry.prepared = nullptr;
        });
    m_entries.RemoveAll();
}
} // namespace SE
