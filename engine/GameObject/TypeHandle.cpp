#include "GameObject/TypeHandle.h"

#include "Containers/Allocation.h"
#include "Meta/Components/MetaHandleHolder.h"

namespace Orlavane {

void ReserveHandleSlot(MetaHandleHolder& holder)
{
    if (holder.FreeList())
        return;
    u32 count = holder.SlotCount();
    if (count >= MaxHandleSlots)
        throw BadAllocation();
    u32 grown = count * 3 / 2 + 15;
    holder.Grow(grown > MaxHandleSlots ? MaxHandleSlots : grown);
}

void TakeHandle(MetaHandleHolder& holder, void* object)
{
    ReserveHandleSlot(holder);
    holder.Acquire(object);
}

}
