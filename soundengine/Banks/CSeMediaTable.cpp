#include "Banks/CSeMediaTable.h"

#include "Banks/CSeLoadedBank.h"
#include "Platform/CSeAutoLock.h"

namespace SE
{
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
            const bool created = !entry;
            if (created)
                entry = m_entries.Insert(media.id);
            Holder* listed = nullptr;
            if (entry)
            {
                for (Holder& existing : entry->holders)
                    if (existing.bank == &bank)
                        listed = &existing;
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
    for (const Holder& holder : entry->holders)
    {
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
    if (--entry.refCount <= 0)
        m_entries.Remove(id);
}

SeUInt32 CSeMediaTable::Count()
{
    CSeAutoLock<CSeLock> lock(m_lock);
    return m_entries.Count();
}
} // namespace SE
