#pragma once
// Loaded and prepared banks by bank id. Callers hold CSeLoadedBank::BankLock around every use.
#include "Banks/CSeLoadedBank.h"

namespace SE
{
class CSeLoadedBankTable
{
public:
    CSeLoadedBank* Find(SeBankID bankId) const;
    // The first record that matches, or null.
    template <class Predicate>
    CSeLoadedBank* FindIf(Predicate matches) const
    {
        for (CSeLoadedBank* head : m_buckets)
            for (CSeLoadedBank* bank = head; bank; bank = bank->m_tableNext)
                if (matches(*bank))
                    return bank;
        return nullptr;
    }
    // Does nothing when the id is present.
    void Insert(CSeLoadedBank* bank);
    // The record taken out, or null.
    CSeLoadedBank* Remove(SeBankID bankId);
    // Any record, taken out; null when the table is empty.
    CSeLoadedBank* RemoveAny();
    // Every record whose flags have all of the given bits, taken out, chained through m_tableNext
    // with the last found first.
    CSeLoadedBank* RemoveAllWith(uint32_t flags);

private:
    static constexpr uint32_t Buckets = 31;
    CSeLoadedBank* m_buckets[Buckets] = {};
};
} // namespace SE
