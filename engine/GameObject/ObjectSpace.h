#pragma once
// The component that makes an object a space: the list of the objects living in it. Objects
// join the list when they are built in the space and leave it when they are deleted; deleting
// the space deletes them all.
#include "Containers/Array.h"
#include "GameObject/GameObjectHandle.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"

namespace Orlavane {

class ObjectSpace : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(ObjectSpace)

    ObjectSpace() = default;
    // A copy takes over the list (a prototype's is empty) but is in no engine list.
    ObjectSpace(const ObjectSpace& other) : ObjectComponent(other), UnorderedIntrusiveBase(), m_objects(other.m_objects)
    {
    }
    ObjectSpace& operator=(const ObjectSpace& other);

    // Joins the engine's list of spaces.
    void Initialize(GameObject* space, Engine* engine) override;
    // Destroys every member, then leaves the engine's list.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Destroys every member whose handle keep does not hold: queued while the frame runs, at
    // once inside the manager's deletion pass.
    void DestroyObjectsExcept(const Array<GameObjectHandle>& keep);

    const Array<GameObject*>& GetObjects() const { return m_objects; }

    // The object's object space, or null, without a report: the slot holds exactly this type.
    static ObjectSpace* Find(const GameObject* object);

    // The members in no fixed order; each member's list index is its position here. Changed
    // only by the members' construction and destruction.
    Array<GameObject*> m_objects;
};

LF_META_DECLARE(ObjectSpace)

}
