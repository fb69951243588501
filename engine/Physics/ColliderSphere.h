#pragma once
// A sphere collider. It refines Collider and shares its index; its members and behaviour come with
// physics.
#include "Physics/Collider.h"

namespace Orlavane {

class ColliderSphere : public Collider {
public:
    LF_OBJECT(ColliderSphere)
};

LF_META_DECLARE(ColliderSphere)

}
