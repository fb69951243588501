#pragma once
// Bank id to bank file name ("<name>.bnk"). An id keeps the first name it is given. The interface
// thread registers names while the bank thread reads "STID", so every access takes the table's lock.
#include "Base/SeTypes.h"
#include "Platform/CSeLock.h"

namespace SE
{
class CSeBankNameTable
{
public:
    CSeBankNameTable() = default;
    ~CSeBankNameTable() { Term(); }
    CSeBankNameTable(const CSeBankNameTable&) = delete;
    CSeBankNameTable& operator=(const CSeBankNameTable&) = delete;

    // The stored name of the id; when it has none yet, stores the first length bytes of the name
    // plus ".bnk". Null when memory runs out.
    const char* Register(SeBankID bankId, const char* name, uint32_t length);
    // Null when the id has no name. Names stay until Term.
    const char* Find(SeBankID bankId);
    // Frees every stored name.
    void Term();

private:
    struct Entry
    {
        Entry* next;
        SeBankID bankId;
        char name[1]; // zero-terminated, allocated to its length
    };

    static constexpr uint32_t Buckets = 31;

    Entry* FindLocked(SeBankID bankId) const;

    CSePlainLock m_lock;
    Entry* m_buckets[Buckets] = {};
};
} // namespace SE
