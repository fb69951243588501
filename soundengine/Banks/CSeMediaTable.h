#pragma once
// The media of every loaded bank by media id, so that sources and plug-ins find their bytes in
// whichever bank holds them, and the copies prepared one by one in the prepare pool. An entry
// counts one reference per holder bank, one per preparation and one per GetMedia not yet
// released; it goes (with its prepared copy) when the count reaches 0.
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

    // The prepared copy (bank null), else the bytes of the media in the first holder that is not
    // being unloaded, whose load count grows by one; with one more reference on the entry. False
    // (and nothing taken) when neither exists. The caller holds CSeLoadedBank::BankLock and gives
    // both back: Release(id) and, with a bank, CSeLoadedBank::Release(bank).
    bool GetLocked(SeMediaID id, const SeUInt8*& data, SeUInt32& size, CSeLoadedBank*& bank);
    void Release(SeMediaID id);

    // Prepared copies come from this pool.
    void SetPreparePool(SeMemPoolId poolId) { m_preparePool = poolId; }
    // One more preparation of the media. Done (block null) when it has a copy already or one was
    // taken from a bank that holds it; otherwise block is a new copy of size bytes to fill, handed
    // in by FinishPrepare. SE_Fail or SE_InsufficientMemory leave nothing taken.
    SERESULT BeginPrepare(SeMediaID id, SeUInt32 size, SeUInt8*& block);
    // The copy becomes the media's when filled; otherwise it is freed and the preparation undone.
    void FinishPrepare(SeMediaID id, SeUInt8* block, SeUInt32 size, bool filled);

    SeUInt32 Count();
    // Entries with a prepared copy.
    SeUInt32 PreparedCount();
    // Frees every entry and copy that is left.
    void Term();

private:
    struct Holder
    {
        CSeLoadedBank* bank;
        const SeUInt8* data;
        SeUInt32 size;
    };
    // The banks that hold a media, in the order they indexed it. Nearly every media has one holder:
    // it lies in the list itself, the others in an array, so indexing a bank allocates no holder.
    class HolderList
    {
    public:
        SeUInt32 Length() const { return m_count; }
        Holder& operator[](SeUInt32 index) { return index == 0 ? m_first : m_more[index - 1]; }
        const Holder& operator[](SeUInt32 index) const { return index == 0 ? m_first : m_more[index - 1]; }
        // The new last holder, or null when the array cannot grow.
        Holder* AddLast(const Holder& holder);
        // Removes the holder at index; the later ones keep their order.
        void Erase(SeUInt32 index);

    private:
        Holder m_first{};
        CSeArray<Holder, 1> m_more;
        SeUInt32 m_count = 0;
    };
    struct Entry
    {
        HolderList holders;
        SeInt32 refCount = 0;
        SeUInt8* prepared = nullptr;
        SeUInt32 preparedSize = 0;
    };

    // One reference fewer; the entry goes at 0. Under m_lock.
    void DropLocked(SeMediaID id, Entry& entry);
    void UnindexLocked(CSeLoadedBank& bank, SeUInt32 count);

    SeUInt8* AllocateCopy(SeUInt32 size);
    void FreeCopy(SeUInt8* block);

    CSeLock m_lock;
    CSeIdHashTable<Entry> m_entries;
    SeMemPoolId m_preparePool = SE_INVALID_POOL_ID;
};
} // namespace SE
