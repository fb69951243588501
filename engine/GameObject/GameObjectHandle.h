#pragma once
// How objects refer to each other across frames: the id and slot index of an object in the
// GameObject handle table. A handle outlives its object safely: a destroyed object's slot is
// freed, and a reused slot carries a new id.
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class GameObject;

struct GameObjectHandle {
    u32 m_id = 0xFFFFFFFFu;
    u16 m_index = 0xFFFF;

    // The slot exists, holds this id and an object: a bounds check and one comparison.
    bool IsValid() const { return Resolve() != nullptr; }
    // The object, or null after reporting "Tried to get destroyed object!".
    GameObject* Get() const
    {
        GameObject* object = Resolve();
        if (!object) [[unlikely]]
            ReportDestroyed();
        return object;
    }

    bool operator==(const GameObjectHandle& other) const { return m_id == other.m_id && m_index == other.m_index; }

    // The GameObject handle table, kept by GameObject's registration.
    static MetaHandleHolder* s_table;

private:
    GameObject* Resolve() const
    {
        if (!s_table || m_index >= s_table->SlotCount())
            return nullptr;
        const MetaHandleHolder::Slot& slot = s_table->Slots()[m_index];
        // A free slot's id is -1, which no live handle holds.
        return static_cast<u32>(slot.id) == m_id && slot.id != -1 ? static_cast<GameObject*>(slot.object) : nullptr;
    }
    static void ReportDestroyed();
};

LF_META_DECLARE(GameObjectHandle)

}
