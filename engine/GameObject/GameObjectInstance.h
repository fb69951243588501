#pragma once
// One placed object: the prototype it is based on, its name, and the component values in which it
// differs from that prototype. In files an instance holds only those differences, so a change to
// a prototype reaches every placed copy that did not override the changed value; in memory it
// holds a complete prototype of its own (the base's components with the instance's values), from
// which the object is built.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "GameObject/GameObjectPrototype.h"
#include "Meta/Object.h"

namespace Orlavane {

class GameObject;
class Serializer;

class GameObjectInstance : public Object {
public:
    LF_OBJECT(GameObjectInstance)

    GameObjectInstance() = default;
    // Captures a live object: its prototype name, its name, and each component as its text form
    // gives it (so only what serialization writes is captured). Null gives an empty instance.
    explicit GameObjectInstance(GameObject* object);

    // Builds the object in space under the instance's name; its prototype name is the base's, so
    // that reloading the base refreshes it. Null, reported, when nothing could be built.
    GameObject* Instantiate(GameObject* space) const;

    // The file form, both directions: the base's name, the name, then one member per component
    // that differs from the base's, holding only what differs.
    static bool Serialize(Serializer& serializer, GameObjectInstance& instance, StringRange name);

    const GameObjectPrototype& GetPrototype() const { return m_prototype; }
    GameObjectPrototype& GetPrototype() { return m_prototype; }

    static void RegisterMeta(MetaData* meta);

    String m_protoBase;
    String m_name;

private:
    // The base prototype, or null when the instance names none or it cannot be had (reported).
    GameObjectPrototype* FindBase() const;
    void ReadNamed(Serializer& serializer);
    void WriteNamed(Serializer& serializer);
    void ReadPositional(Serializer& serializer);
    void WritePositional(Serializer& serializer);
    // Drops the components whose types the base lacks.
    void KeepBaseComponents();

    GameObjectPrototype m_prototype;
};

using GameObjectInstanceArray = Array<GameObjectInstance>;

LF_META_DECLARE(GameObjectInstance)
LF_META_DECLARE(GameObjectInstanceArray)

}
