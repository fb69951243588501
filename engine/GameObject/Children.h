#pragma once
// Attached child objects, moved with their parent and destroyed with it. Registered here so the
// component table keeps its order; the children's descriptions, their creation and their
// placement come with the transform component. It already holds the created children, through
// which names find them and a child's destruction leaves its parent.
#include "Containers/Array.h"
#include "Containers/Range.h"
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Children : public ObjectComponent {
public:
    LF_OBJECT(Children)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}

    // The first child, in creation order, bearing name; null when none does.
    GameObject* FindChild(StringRange name) const;
    // Called by a child's destructor: the child leaves the list, the others keep their order.
    void RemoveChild(GameObject* child);

    // The created children in creation order.
    Array<GameObject*> m_objects;
};

LF_META_DECLARE(Children)

}
