#pragma once
// The poses a rail object moves between: full transforms (position, rotation, scale) in travel
// order. A RailPlayer on the same object does the moving.
#include "Containers/Array.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/Transform.h"

namespace Orlavane {

class LerpAction;

class Rail : public ObjectComponent {
public:
    LF_OBJECT(Rail)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}

    // A new action that moves object from where it stands to point over seconds: the position
    // straight on, the rotation by spherical interpolation, the scale kept. A point the rail does
    // not have is reported and gives null.
    LerpAction* MakeMoveAction(int point, float seconds, GameObject* object) const;

    Array<Transform> m_transforms;
};

LF_META_DECLARE(Rail)
LF_META_DECLARE(Array<Transform>)

}
