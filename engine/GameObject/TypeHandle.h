#pragma once
// A handle in the table of an object's own type: the id the slot was taken with and the slot's
// index. Both words hold -1 while no slot is held. The table itself is the type's
// MetaHandleHolder, which keeps every index inside the 16 bits a handle stores.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

struct TypeHandle {
    u32 m_id = 0xFFFFFFFFu;
    u16 m_index = 0xFFFF;
};

}
