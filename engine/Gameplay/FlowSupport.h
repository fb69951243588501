#pragma once
// What the game flow and the trigger functions share: objects found by name, components looked
// up without a report, and the messages sent to the engine and to named objects.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Meta/Messaging/Messager.h"

namespace Orlavane {

// The first live object registered under name, or null.
inline GameObject* FindNamed(const char* name)
{
    return Name::FindObject(StringRange(name));
}

// object's component of type T, or null (silently) when object is null or lacks one.
template <typename T>
T* ComponentOf(const GameObject* object)
{
    return object && object->Has<T>() ? object->Get<T>() : nullptr;
}

// The space object object lives in (object itself when it is a space); null for null.
inline GameObject* SpaceObjectOf(GameObject* object)
{
    return object && object->GetSpace() ? object->GetSpace() : object;
}

// The handle of object, or a handle of nothing for null.
inline GameObjectHandle HandleOf(const GameObject* object)
{
    return object ? object->GetHandle() : GameObjectHandle();
}

// The object handle names while it lives; null, silently, after it is gone.
inline GameObject* Live(const GameObjectHandle& handle)
{
    return handle.IsValid() ? handle.Get() : nullptr;
}

// A new object of prototype in space (null: a space of its own) under name ("" for none); null
// without an engine or, reported, when it cannot be made.
GameObject* CreateObject(const char* prototype, GameObject* space, const char* name);

// Sends name with the arguments on the engine's messager; nothing without an engine.
template <typename... Args>
void SendToEngine(const char* name, Args... arguments)
{
    if (Engine* engine = Engine::Instance())
        if (Messager* messager = engine->m_messager)
            messager->Send(StringRange(name), arguments...);
}

// Sends name with the arguments to object; nothing for a null object.
template <typename... Args>
void SendToObject(GameObject* object, const char* name, Args... arguments)
{
    if (object && object->m_messager)
        object->m_messager->Send(StringRange(name), arguments...);
}

// Sends name with the arguments to "HUDBrowser"; nothing without it.
template <typename... Args>
void SendToHud(const char* name, Args... arguments)
{
    SendToObject(FindNamed("HUDBrowser"), name, arguments...);
}

// Whether level names a level the game can begin: a level name whose file is among the resources.
bool LevelExists(const String& level);

// "AudioEvent" (event) on the engine.
void SendAudioEvent(StringRange event);
// "AudioParam" (name, value) on the engine.
void SendAudioParam(const char* name, float value);

}
