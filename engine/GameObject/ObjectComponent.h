#pragma once
// The base of every component of a game object, space components included. A component lives in
// its object's block, knows its owner and holds a handle in its own type's table; a component of
// a prototype has no owner and is never initialised.
#include "GameObject/TypeHandle.h"
#include "Meta/Object.h"

namespace Orlavane {

class Engine;
class GameObject;

class ObjectComponent : public Object {
public:
    ObjectComponent() = default;
    // A copy belongs to no object and holds no handle until it is given them.
    ObjectComponent(const ObjectComponent& other) : Object(other) {}
    // Assignment keeps the owner and the handle.
    ObjectComponent& operator=(const ObjectComponent&) { return *this; }

    // Called in component-table order once the object is built; space is null for a space's own
    // components.
    virtual void Initialize(GameObject* space, Engine* engine) = 0;
    // Called in the same order when the object is destroyed.
    virtual void Uninitialize(GameObject* space, Engine* engine) = 0;

    GameObject* GetOwner() const { return m_owner; }
    const TypeHandle& GetHandle() const { return m_handle; }

    // A sibling component of the owner (which must exist); see GameObject::Get.
    template <typename T>
    T* GetSibling() const;
    // False for a prototype's component; otherwise GameObject::Has on the owner.
    template <typename T>
    bool HasSibling() const;

    // The address of the most-derived object and its type.
    MetaData* MostDerived(void** object) { return GetVirtualMeta(object); }
    // Whether the component is of type or of a type refining it: the test a component read from a
    // slot that several shapes share passes before it is viewed as type.
    bool IsOf(MetaData* type) const;

    // Taken and released by the object and the prototype that hold the component. A full table
    // of the component's type reports and leaves it without a handle.
    void TakeHandle();
    // Makes sure the table of the component's type has a free slot; false (reported) when full.
    bool ReserveHandle();
    void ReleaseHandle();

    GameObject* m_owner = nullptr;
    TypeHandle m_handle;
};

LF_META_DECLARE(ObjectComponent)

}
