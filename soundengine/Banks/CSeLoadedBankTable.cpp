#include "Banks/CSeLoadedBankTable.h"

namespace SE
{
CSeLoadedBank* CSeLoadedBankTable::Find(SeBankID bankId) const
{
    for (CSeLoadedBank* bank = m_buckets[bankId % Buckets]; bank; bank = bank->m_tableNext)
        if (bank->m_bankId == bankId)
            return bank;
    return nullptr;
}

void CSeLoadedBankTable::Insert(CSeLoadedBank* bank)
{
    if (Find(bank->m_bankId))
        return;
    CSeLoadedBank*& head = m_buckets[bank->m_bankId % Buckets];
    bank->m_tableNext = head;
    head = bank;
}

CSeLoadedBank* CSeLoadedBankTable::Remove(SeBankID bankId)
{
    for (CSeLoadedBank** link = &m_buckets[bankId % Buckets]; *link; link = &(*link)->m_tableNext)
    {
        if ((*link)->m_bankId == bankId)
        {
            CSeLoadedBank* bank = *link;
            *link = bank->m_tableNext;
            bank->m_tableNext = nullptr;
            return bank;
        }
    }
    return nullptr;
}

CSeLoadedBank* CSeLoadedBankTable::RemoveAny()
{
    for (CSeLoadedBank*& head : m_buckets)
    {
        if (head)
        {
            CSeLoadedBank* bank = head;
            head = bank->m_tableNext;
            bank->m_tableNext = nullptr;
            return bank;
        }
    }
    return nullptr;
}

CSeLoadedBank* CSeLoadedBankTable::RemoveAllWith(uint32_t flags)
{
    CSeLoadedBank* found = nullptr;
    for (CSeLoadedBank*& head : m_buckets)
    {
        for (CSeLoadedBank** link = &head; *link;)
        {
            CSeLoadedBank* bank = *link;
            if ((bank->m_flags & flags) == flags)
            {
                *link = bank->m_tableNext;
                bank->m_tableNext = found;
                found = bank;
            }
            else
            {
                link = &bank->m_tableNext;
            }
        }
    }
    return found;
}
} // namespace SE
