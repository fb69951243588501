#include "Meta/Components/MetaHandleHolder.h"

#include "Containers/Allocation.h"
#include "Containers/ReportError.h"
#include "Meta/Components/MetaKindRegistration.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"
#include "Meta/Variants/VariantFunction.h"

#include <cstring>

namespace Orlavane {

namespace {

constexpr i32 FreeId = -1;

void WriteHandle(void* object, u32 offset, u32 id, u16 index)
{
    unsigned char* field = static_cast<unsigned char*>(object) + offset;
    std::memcpy(field, &id, sizeof id);
    std::memcpy(field + sizeof id, &index, sizeof index);
}

void ReadHandle(const void* object, u32 offset, u32& id, u16& index)
{
    const unsigned char* field = static_cast<const unsigned char*>(object) + offset;
    std::memcpy(&id, field, sizeof id);
    std::memcpy(&index, field + sizeof id, sizeof index);
}

void RegisterMetaHandleHolderMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<MetaHandleHolder>);
}

}

LF_META_DEFINE_KIND(MetaHandleHolder, "MetaHandleHolder", RegisterMetaHandleHolderMeta)

MetaHandleHolder::~MetaHandleHolder()
{
    AlignedFree(m_slots);
}

bool MetaHandleHolder::Reserve()
{
    if (m_freeList)
        return true;
    if (m_slotCount >= MaxSlots) {
        LF_ERROR("The handle table of '%s' is full: at most %u of its objects live at once.",
            m_owner ? m_owner->TypeName() : "an unregistered type", static_cast<unsigned>(MaxSlots));
        return false;
    }
    u32 grown = m_slotCount * 3 / 2 + 15;
    Grow(grown > MaxSlots ? MaxSlots : grown);
    return true;
}

bool MetaHandleHolder::Acquire(void* object)
{
    if (!Reserve()) {
        WriteHandle(object, m_handleOffset, 0xFFFFFFFFu, 0xFFFF);
        return false;
    }
    Slot* slot = m_freeList;
    m_freeList = slot->nextFree;
    ++m_idCounter;
    slot->id = static_cast<i32>(m_idCounter);
    slot->object = object;
    WriteHandle(object, m_handleOffset, m_idCounter, static_cast<u16>(slot - m_slots));
    return true;
}

void MetaHandleHolder::Release(void* object)
{
    u32 id;
    u16 index;
    ReadHandle(object, m_handleOffset, id, index);
    if (index < m_slotCount && m_slots[index].id != FreeId) {
        Slot& slot = m_slots[index];
        slot.id = FreeId;
        slot.nextFree = m_freeList;
        m_freeList = &slot;
    }
    WriteHandle(object, m_handleOffset, 0xFFFFFFFFu, 0xFFFF);
}

void* MetaHandleHolder::Get(u32 id, u16 index) const
{
    if (index >= m_slotCount)
        return nullptr;
    const Slot& slot = m_slots[index];
    if (slot.id == FreeId || static_cast<u32>(slot.id) != id)
        return nullptr;
    return slot.object;
}

void MetaHandleHolder::ForEach(const VariantFunction& visit) const
{
    for (u32 i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].id == FreeId)
            continue;
        RefVariant object;
        object.m_data = m_slots[i].object;
        object.SetVoidType();
        Variant result;
        visit.Call1(result, object);
    }
}

void MetaHandleHolder::Grow(u32 count)
{
    Slot* slots = static_cast<Slot*>(AlignedAlloc(sizeof(Slot) * count));
    if (m_slotCount > 0)
        std::memcpy(static_cast<void*>(slots), m_slots, sizeof(Slot) * m_slotCount);
    // Rebuild the free list over the new table by walking the old one, so old free slots end
    // up in reverse order.
    Slot* freeList = nullptr;
    for (Slot* old = m_freeList; old; old = old->nextFree) {
        Slot* slot = slots + (old - m_slots);
        slot->nextFree = freeList;
        freeList = slot;
    }
    AlignedFree(m_slots);
    for (u32 i = m_slotCount; i < count; ++i) {
        slots[i].id = FreeId;
        slots[i].nextFree = freeList;
        freeList = slots + i;
    }
    m_slots = slots;
    m_slotCount = count;
    m_freeList = freeList;
}

}
