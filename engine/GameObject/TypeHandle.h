#pragma once
// A handle in the table of an object's own type: the id the slot was taken with and the slot's
// index. Both words hold -1 while no slot is held. The table itself is the type's
// MetaHandleHolder; these functions take and give back slots while keeping every index inside
// the 16 bits a handle stores.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class MetaHandleHolder;

struct TypeHandle {
    u32 m_id = 0xFFFFFFFFu;
    u16 m_index = 0xFFFF;
};

// The most slots a table may have: index 0xFFFF is the "no slot" word, so it is never handed out.
constexpr u32 MaxHandleSlots = 0xFFFF;

// Makes sure the table has a free slot, growing it as it always grows (slots * 3 / 2 + 15) but
// never past MaxHandleSlots. A full table throws BadAllocation ("bad allocation").
void ReserveHandleSlot(MetaHandleHolder& holder);
// Reserves, then gives object (the address its type's handle offset is counted from) a slot.
void TakeHandle(MetaHandleHolder& holder, void* object);

}
