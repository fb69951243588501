#pragma once

#include "Base/SeTypes.h"
#include "Sync/SeRTPCValueSlot.h"

#include <cstdint>

namespace SE
{
// Where each game object's slot is among a parameter's slots sorted by object, by the object's
// address: an open table with linear probing, each entry the slot's place plus one (0: empty).
// A parameter set for many objects finds a slot with one hash and a probe or two, where the search
// of the sorted slots takes a step per quarter of them. Only parameters with enough slots keep one;
// without it (or when memory ran out for it) the search answers alone.
class SeRTPCSlotIndex
{
public:
    static constexpr SeUInt32 NotFound = 0xFFFFFFFFu;
    // Fewer slots than this are searched: their search is as quick as a probe.
    static constexpr SeUInt32 MinSlots = 16;

    SeRTPCSlotIndex() = default;
    ~SeRTPCSlotIndex() { Clear(); }
    SeRTPCSlotIndex(const SeRTPCSlotIndex&) = delete;
    SeRTPCSlotIndex& operator=(const SeRTPCSlotIndex&) = delete;

    bool Present() const { return m_table != nullptr; }

    // The place of the object's slot, or NotFound; the index must be present.
    SeUInt32 Find(const SeRTPCValueSlot* slots, const CSeRegisteredObj* gameObj) const
    {
        for (SeUInt32 at = Hash(gameObj);; at = (at + 1) & m_mask)
        {
            const SeUInt32 stored = m_table[at];
            if (stored == 0 || slots[stored - 1].gameObj == gameObj)
                return stored - 1; // NotFound for an empty entry
        }
    }

    // A slot was inserted at place `at` (count slots now); it is indexed too, from MinSlots on.
    void Inserted(const SeRTPCValueSlot* slots, SeUInt32 count, SeUInt32 at);
    // The slot at place `at` was erased (count slots now).
    void Erased(const SeRTPCValueSlot* slots, SeUInt32 count, SeUInt32 at);

    void Clear();

private:
    SeUInt32 Hash(const CSeRegisteredObj* gameObj) const
    {
        // Objects are aligned blocks: the multiply spreads the bits above their alignment, and the
        // top bits of the product pick the entry.
        const auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(gameObj)) >> 4;
        return static_cast<SeUInt32>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    // Makes the table anew for count slots; false (and no table) when memory runs out.
    bool Rebuild(const SeRTPCValueSlot* slots, SeUInt32 count);
    void Place(const CSeRegisteredObj* gameObj, SeUInt32 stored);

    SeUInt32* m_table = nullptr;
    SeUInt32 m_mask = 0; // entries - 1
    SeUInt32 m_shift = 64; // 64 - log2(entries)
};
} // namespace SE
