#pragma once
// The root object of the running program, reached through one global pointer. It owns the system
// manager, the resource manager and the game object manager, keeps the lists of object spaces and
// space clocks, and carries the messager of engine-wide messages ("AudioEvent", "RawInput" ...).
// Process-wide services that are already in place when it is made (the reflection registry, the
// error output, the resource manager) are used as they are; it tears down only what it made.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "Engine/SystemManager.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"

namespace Orlavane {

class GameObjectManager;
class ObjectSpace;
class OutputManager;
class ResourceManager;
class TimeSpace;

class Engine : public Object {
public:
    LF_OBJECT(Engine)

    // Becomes the global engine: the meta start-up and the error output (unless present), then
    // the system manager, the resource manager on "./Resources" (unless one is installed) and the
    // game object manager.
    Engine();
    // Deletes the objects, shuts the systems down, then deletes the managers.
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Once the window exists: the pack "Default", the systems "Systems.trr" names (each made from
    // its own file) and the object "MainSpace". libcurl starts with the first request instead.
    void Initialize();

    // The engine being run, or null.
    static Engine* Instance();
    // Set by the program just before Initialize; the frame loop runs while it holds.
    static bool IsRunning();
    static void SetRunning(bool running);

    SystemManager* GetSystemManager() const { return m_systemManager; }
    ResourceManager* GetResourceManager() const { return m_resources; }
    GameObjectManager* GetObjectManager() const { return m_objectManager; }
    // Every initialised ObjectSpace, in no fixed order; each holds its own position in it.
    Array<ObjectSpace*>& GetSpaces() { return m_spaces; }
    // Every initialised space clock; the frame loop steps them in this order.
    Array<TimeSpace*>& GetTimeSpaces() { return m_timeSpaces; }
    // Set once every game object has been destroyed at the end of the program.
    bool AreObjectsDestroyed() const { return m_objectsDestroyed; }
    void SetObjectsDestroyed() { m_objectsDestroyed = true; }

    static void RegisterMeta(MetaData* meta);

    // The system type names "Systems.trr" gave, in update order.
    Array<String> m_systems;

private:
    SystemManager* m_systemManager = nullptr;
    ResourceManager* m_resources = nullptr;
    GameObjectManager* m_objectManager = nullptr;
    Messager m_engineMessager;
    Array<ObjectSpace*> m_spaces;
    Array<TimeSpace*> m_timeSpaces;
    bool m_objectsDestroyed = false;

    // What the engine made and so takes down again.
    bool m_ownsMeta = false;
    bool m_ownsResources = false;
    OutputManager* m_output = nullptr;
};

LF_META_DECLARE(Engine)

// The global engine's system of type T; null after the report when T is not a listed system.
template <typename T>
T* GetSystem()
{
    return Engine::Instance()->GetSystemManager()->GetSystem<T>();
}

}
