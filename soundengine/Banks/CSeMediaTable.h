#pragma once
// The media of every loaded bank by media id, so that sources and plug-ins find their bytes in
// whichever bank holds them. An entry counts one reference per holder bank and one per GetMedia
// not yet released; it goes when the count reaches 0.
#include "Base/CSeArray.h"
#include "Base/CSeIdHashTable.h"
#include "Platform/CSeLock.h"

namespace SE
{
class CSeLoadedBank;

class CSeMediaTable
{
public:
    CSeMediaTable() = default;
    CSeMediaTable(const CSeMediaTable&) = delete;
    CSeMediaTable& operator=(const CSeMediaTable&) = delete;

    // Lists the bank as a holder of each of its "DIDX" media, from its progress on. When an
    // entry cannot be made, what this bank indexed is unindexed again: SE_InsufficientMemory.
    SERESULT IndexBank(CSeLoadedBank& bank);
    // Takes the bank out of the holders of what it indexed, last first.
    void UnindexBank(CSeLoadedBank& bank);

    // The bytes of the media in the first holder that is not being unloaded, whose load count
    // grows by one, with one more reference on the entry; false (and nothing taken) when no bank
    // holds it. The caller holds CSeLoadedBank::BankLock and gives both back: Release(id) and
    // CSeLoadedBank::Release(bank).
    bool GetLocked(SeMediaID id, const SeUInt8*& data, SeUInt32& size, CSeLoadedBank*& bank);
    void Release(SeMediaID id);

    SeUInt32 Count();

private:
    struct Holder
    {
        CSeLoadedBank* bank;
        const SeUInt8* data;
        SeUInt32 size;
    };
    struct Entry
    {
        CSeArray<Holder, 1> holders;
        SeInt32 refCount = 0;
    };

    // One reference fewer; the entry goes at 0. Under m_lock.
    void DropLocked(SeMediaID id, Entry& entry);
    void UnindexLocked(CSeLoadedBank& bank, SeUInt32 count);

    CSeLock m_lock;
    CSeIdHashTable<Entry> m_entries;
};
} // namespace SE
