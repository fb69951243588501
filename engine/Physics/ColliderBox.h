#pragma once
// A box collider. It refines Collider and shares its index; its members and behaviour come with
// physics.
#include "Physics/Collider.h"

namespace Orlavane {

class ColliderBox : public Collider {
public:
    LF_OBJECT(ColliderBox)
};

LF_META_DECLARE(ColliderBox)

}
