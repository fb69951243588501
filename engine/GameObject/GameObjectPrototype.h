#pragma once
// The template objects are built from: a name and at most one component per component index,
// each fully constructed but never initialised and owned by the prototype. Prototypes are ".trr"
// resources found by name ("MainSpace" is "MainSpace.trr"); a prototype file may name a base
// prototype to start from, and every prototype starts from the components that
// "DefaultComponents.trr" lists.
#include "Containers/Array.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "GameObject/TypeHandle.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class GameObject;
class MetaData;
class ObjectComponent;
class Serializer;

class GameObjectPrototype {
public:
    // An empty name, then a default component of every type "DefaultComponents.trr" names.
    GameObjectPrototype();
    GameObjectPrototype(const GameObjectPrototype& other);
    // Takes other's name and a copy of each of its components; slots other leaves empty keep
    // their component.
    GameObjectPrototype& operator=(const GameObjectPrototype& other);
    ~GameObjectPrototype();

    // The slot of a component index; an index that is no component's is reported (and a
    // scratch slot given).
    ObjectComponent*& GetComponentSlot(u32 index);
    // Replaces the component at type's index by a copy of source, or by a new default component
    // of type without a source.
    void SetComponent(MetaData* type, const ObjectComponent* source);
    const Array<ObjectComponent*>& GetComponents() const { return m_components; }
    // The component at T's index viewed as a T, when it is one: null when the slot is empty or
    // holds another shape sharing the index.
    template <typename T>
    T* GetComponent() const
    {
        return static_cast<T*>(ComponentOf(GetMetaData<T>()));
    }
    // The component at type's index when it is of type or refines it, else null.
    ObjectComponent* ComponentOf(MetaData* type) const;

    const String& GetName() const { return m_name; }
    // Called with the file name without its extension once the file is read.
    void SetFilename(const String& name) { m_name = name; }

    // The live objects built from this prototype (their prototype name is this one's), in
    // handle-table order.
    Array<GameObject*> FindInstances() const;

    // The prototype file's form, both directions: an optional base named by "prototype", then one
    // member per component named by its type.
    static bool Serialize(Serializer& serializer, GameObjectPrototype& prototype, StringRange name);
    // The prototype of the file name + ".trr", loaded on demand; null (reported) when there is none.
    static GameObjectPrototype* Find(StringRange name);

    static void RegisterMeta(MetaData* meta);

private:
    void ReadNamed(Serializer& serializer);
    void WriteNamed(Serializer& serializer);
    void ReadPositional(Serializer& serializer);
    void WritePositional(Serializer& serializer);
    // The slot's component for reading into: a new default one of type when the slot is empty.
    ObjectComponent* ComponentToRead(u32 index, MetaData* type);
    void ClearSlot(u32 index);

    TypeHandle m_handle;
    String m_name;
    Array<ObjectComponent*> m_components;
};

LF_META_DECLARE(GameObjectPrototype)

}

#include "GameObject/GameObject.h"
