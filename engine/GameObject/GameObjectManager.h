#pragma once
// The one factory and the one graveyard of game objects. An object is built from a prototype in
// one block; it is deleted at the end of the frame (Update), or at once while a deletion pass
// (Update or DestroyAll) runs, so that everything a deletion destroys in turn goes with it.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "GameObject/GameObjectHandle.h"
#include "Meta/Object.h"

namespace Orlavane {

class GameObject;
class GameObjectPrototype;

class GameObjectManager : public Object {
public:
    LF_OBJECT(GameObjectManager)

    // Refreshes the live objects of every prototype file reloaded from now on.
    GameObjectManager();
    // Deletes every live object.
    ~GameObjectManager() override;
    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    // Copies the prototype's components into a new block and builds the object in space (null
    // for a space itself) under name; the prototype name is set after the components were
    // initialised. Null, without building anything, when the handle table of the objects or of
    // one of the components' types is full (it reports).
    GameObject* CreateFromPrototype(const GameObjectPrototype& prototype, GameObject* space, const String& name);

    // The same from the prototype file prototypeName + ".trr" (loaded on demand); null when there
    // is no such prototype (the resource layer reports it).
    GameObject* Create(const String& prototypeName, GameObject* space, const String& name);

    static bool IsValid(const GameObjectHandle& handle) { return handle.IsValid(); }
    // The object, or null after reporting "Tried to get destroyed object!".
    static GameObject* Get(const GameObjectHandle& handle) { return handle.Get(); }

    // Clears the object's name at once, then deletes it: queued until Update while the frame
    // runs, at once during a deletion pass. A stale handle is ignored.
    void Destroy(const GameObjectHandle& handle);
    // Deletes the objects queued for destruction, in the order they were queued.
    void Update();
    // Deletes every live object, in handle-table order.
    void DestroyAll();

    bool IsBusy() const { return m_busy; }
    const Array<GameObjectHandle>& GetDestroyQueue() const { return m_destroyQueue; }

private:
    // Runs the object's destructor and frees its block, unless it is being deleted already.
    void Delete(GameObject* object);

    bool m_busy = false;
    Array<GameObjectHandle> m_destroyQueue;
    // The objects whose destructors are running, innermost last: a component that destroys its
    // own object (or a member its space) while being uninitialised must not delete it twice.
    Array<GameObject*> m_deleting;
};

LF_META_DECLARE(GameObjectManager)

}
