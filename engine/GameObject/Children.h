#pragma once
// Attached child objects: described inside the parent's data as placed instances, created when
// the parent is built, destroyed with it and moved with it. Each child keeps the transform it was
// created with as its placement relative to the parent; whenever the parent's transform changes,
// every child's transform is recomputed from it. Parent and children are linked by pointers,
// which a child's destruction and the parent's keep consistent.
#include "Containers/Array.h"
#include "Containers/Range.h"
#include "GameObject/GameObjectHandle.h"
#include "GameObject/GameObjectInstance.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/Transform.h"
#include "Math/Vector.h"

namespace Orlavane {

class Children : public ObjectComponent {
public:
    LF_OBJECT(Children)

    // Creates the children in the parent's space, in order, and places them.
    void Initialize(GameObject* space, Engine* engine) override;
    // Destroys the children that still exist.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Recomputes every child's transform from its placement and the owner's transform; children
    // with children of their own move theirs.
    void UpdateChildren();
    // The first child, in creation order, bearing name; null when none does.
    GameObject* FindChild(StringRange name) const;
    // Called by a child's destructor: the child and its placement leave the lists, the others keep
    // their order.
    void RemoveChild(GameObject* child);

    // The created children in creation order, and each one's placement relative to the parent.
    const Array<GameObject*>& GetObjects() const { return m_objects; }
    const Array<Transform>& GetLocalTransforms() const { return m_localTransforms; }

    // The object's children component, or null, without a report: the slot holds exactly this
    // type.
    static Children* Find(const GameObject* object);

    // The descriptions of the children to create, in order.
    Array<GameObjectInstance> m_instances;
    Array<GameObjectHandle> m_handles;
    Array<GameObject*> m_objects;
    Array<Transform> m_localTransforms;
    // Where the children turn about when the parent turns, from the parent's position.
    Vector m_rotationOffset;
};

LF_META_DECLARE(Children)

}
