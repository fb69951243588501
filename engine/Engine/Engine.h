#pragma once
// The root object of the running program, reached through one global pointer. This is the part
// the object model needs: the engine-wide messager, the GameObjectManager (made with the engine
// and deleted first when it goes) and the list of object spaces. The systems, the resources and
// the space clocks join it with the engine runtime.
#include "Containers/Array.h"
#include "Meta/Messager.h"
#include "Meta/Object.h"

namespace Orlavane {

class GameObjectManager;
class ObjectSpace;

class Engine : public Object {
public:
    LF_OBJECT(Engine)

    // Becomes the global engine and creates the GameObjectManager.
    Engine();
    // Deletes the GameObjectManager (and so every object) first.
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine being run, or null.
    static Engine* Instance();

    GameObjectManager* GetObjectManager() const { return m_objectManager; }
    // Every initialised ObjectSpace, in no fixed order; each holds its own position in it.
    Array<ObjectSpace*>& GetSpaces() { return m_spaces; }

private:
    GameObjectManager* m_objectManager = nullptr;
    Messager m_engineMessager;
    Array<ObjectSpace*> m_spaces;
};

LF_META_DECLARE(Engine)

}
