#pragma once
// The handle table of a type's objects. Each object stores its handle {u32 id, u16 slot index}
// in a field at a fixed offset; a slot holds the id it was taken with and the object, or, while
// free, -1 and the next free slot.
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class VariantFunction;

class MetaHandleHolder : public MetaCompBase {
public:
    LF_OBJECT(MetaHandleHolder)

    struct Slot {
        i32 id;
        union {
            void* object;
            Slot* nextFree;
        };
    };

    // handleOffset: where the handle field lies inside each object.
    explicit MetaHandleHolder(u32 handleOffset, MetaHandleHolder* baseHolder = nullptr)
        : m_handleOffset(handleOffset), m_baseHolder(baseHolder)
    {
    }
    MetaHandleHolder(const MetaHandleHolder&) = delete;
    MetaHandleHolder& operator=(const MetaHandleHolder&) = delete;
    ~MetaHandleHolder() override;

    // The most slots a table has: a handle's index is 16 bits and 0xFFFF is its "no slot" word.
    static constexpr u32 MaxSlots = 0xFFFF;

    // Makes sure a slot is free, growing the table to count * 3 / 2 + 15 slots (never past
    // MaxSlots) when none is. A full table reports and answers false.
    bool Reserve();
    // Gives object a slot and stores the handle in it. A full table reports, leaves the object's
    // handle at -1, -1 (no slot) and answers false.
    bool Acquire(void* object);
    // Frees the object's slot (if it is in use) and sets both words of its handle to -1.
    void Release(void* object);
    // The object of a handle, or null when the handle is stale or out of range.
    void* Get(u32 id, u16 index) const;
    // Calls visit (one argument, a reference typed "void") for every object in a used slot,
    // first slot to last.
    void ForEach(const VariantFunction& visit) const;
    // Grows the table to count slots; the added slots are handed out from the highest down.
    void Grow(u32 count);

    u32 SlotCount() const { return m_slotCount; }
    const Slot* Slots() const { return m_slots; }
    const Slot* FreeList() const { return m_freeList; }
    u32 IdCounter() const { return m_idCounter; }

    u32 m_handleOffset;

private:
    Slot* m_slots = nullptr;
    u32 m_slotCount = 0;
    Slot* m_freeList = nullptr;
    u32 m_idCounter = 0;

public:
    // The holder of the base type whose table this one was derived from; null on the owner.
    MetaHandleHolder* m_baseHolder;
};

LF_META_DECLARE(MetaHandleHolder)

}
