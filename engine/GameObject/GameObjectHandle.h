#pragma once
// How objects refer to each other across frames: the id and slot index of an object in the
// GameObject handle table. A handle outlives its object safely: a destroyed object's slot is
// freed, and a reused slot carries a new id.
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class GameObject;

struct GameObjectHandle {
    u32 m_id = 0xFFFFFFFFu;
    u16 m_index = 0xFFFF;

    // The slot exists, holds this id and an object.
    bool IsValid() const;
    // The object, or null after reporting "Tried to get destroyed object!".
    GameObject* Get() const;

    bool operator==(const GameObjectHandle& other) const { return m_id == other.m_id && m_index == other.m_index; }
};

LF_META_DECLARE(GameObjectHandle)

}
