#pragma once
// An axis-aligned box collider. It refines Collider and shares its index; its members and behaviour
// come with physics.
#include "Physics/Collider.h"

namespace Orlavane {

class ColliderAABB : public Collider {
public:
    LF_OBJECT(ColliderAABB)
};

LF_META_DECLARE(ColliderAABB)

}
