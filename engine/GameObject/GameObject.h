#pragma once
// An entity made of components. All of an object's data lives in one 16-byte-aligned block: this
// header, then a table with one component pointer per component type (null where the object has
// none), then the components themselves in table order, each at a 16-byte boundary. Only the
// GameObjectManager builds and deletes objects.
#include "Containers/String.h"
#include "GameObject/GameObjectHandle.h"
#include "GameObject/Name.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"

namespace Orlavane {

class GameObjectPrototype;

class GameObject : public Object, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(GameObject)

    // Builds the header of a block whose table and components are already in place: the object
    // joins its space and the registry, takes its handle, and its components take theirs and are
    // initialised in table order. If an initialisation throws, the components initialised so far
    // are uninitialised, every component is destroyed and the object leaves its space again.
    GameObject(GameObject* space, const String& name);
    // Uninitialises and destroys the components in table order, gives the handles back and leaves
    // the parent, the space and the registry. The caller frees the block.
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // The number of component types, the length of every component table.
    static u32 ComponentCount();
    // The component type whose index type answers to (type itself, or the type it refines), or
    // null for a type that is no component type.
    static MetaData* ComponentTypeAt(MetaData* type);
    // Where the table starts in a block that starts with a GameObject.
    static ObjectComponent** TableOf(void* block)
    {
        return reinterpret_cast<ObjectComponent**>(static_cast<unsigned char*>(block) + sizeof(GameObject));
    }
    ObjectComponent** Components() { return TableOf(this); }
    ObjectComponent* const* Components() const { return TableOf(const_cast<GameObject*>(this)); }

    // Whether the object holds a component of type, or of a type refining it. A type that is no
    // component type is reported.
    bool Has(MetaData* type) const;
    // The component at type's index (of whatever refinement); a missing one is reported and null.
    ObjectComponent* Get(MetaData* type) const;
    template <typename T>
    bool Has() const
    {
        return Has(GetMetaData<T>());
    }
    // The component at T's index viewed as a T, when it is one: another shape sharing the index
    // is reported as missing and answers null, never a T it is not.
    template <typename T>
    T* Get() const
    {
        return static_cast<T*>(GetOf(GetMetaData<T>()));
    }

    // The component when it is of exactly type T, else null, without a report: one test for code
    // that looks its parts up every frame and reports what it misses itself.
    template <typename T>
    T* FindExactly() const
    {
        return static_cast<T*>(HeldExactly(GetMetaData<T>()));
    }

    const GameObjectHandle& GetHandle() const { return m_handle; }
    GameObject* GetSpace() const { return m_space; }
    Name& GetName() { return m_name; }
    const Name& GetName() const { return m_name; }
    const String& GetNameText() const { return m_name.GetText(); }
    const String& GetProtoName() const { return m_protoName; }
    void SetProtoName(const String& name) { m_protoName = name; }
    // The object whose Children holds this one, or null.
    GameObject* GetParent() const { return m_parent; }
    void SetParent(GameObject* parent) { m_parent = parent; }
    // Never reused within a run; the first object of a run has 1.
    u64 GetUniqueId() const { return m_uniqueId; }

    // The prototype named by the prototype name (loaded on demand).
    GameObjectPrototype* GetPrototype() const;
    // Copies the values registered with the reload flag from the prototype's components into the
    // object's components of the same types.
    void RefreshFromPrototype();

    static void RegisterMeta(MetaData* meta);

private:
    // The component in type's own slot when it is of exactly that type, the common case of Has
    // and Get, found without the registry; null otherwise (the full lookup decides then).
    ObjectComponent* HeldExactly(MetaData* type) const;
    // Get, then null (reported) for a component that is not of type.
    ObjectComponent* GetOf(MetaData* type) const;
    // Uninitialises the components before index initialised, destroys every component.
    void DestroyComponents(u32 initialised);

    GameObjectHandle m_handle;
    GameObject* m_space;
    Name m_name;
    Messager m_objectMessager;
    String m_protoName;
    GameObject* m_parent = nullptr;
    u64 m_uniqueId;
};

LF_META_DECLARE(GameObject)

template <typename T>
T* ObjectComponent::GetSibling() const
{
    return m_owner->Get<T>();
}

template <typename T>
bool ObjectComponent::HasSibling() const
{
    return m_owner && m_owner->Has<T>();
}

}
