#include "GameObject/ObjectSpace.h"

#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObjectManager.h"

namespace Orlavane {

LF_META_DEFINE(ObjectSpace, "ObjectSpace", RegisterComponent<ObjectSpace>)

ObjectSpace& ObjectSpace::operator=(const ObjectSpace& other)
{
    ObjectComponent::operator=(other);
    m_objects = other.m_objects;
    return *this;
}

void ObjectSpace::Initialize(GameObject*, Engine* engine)
{
    IntrusiveAppend(engine->GetSpaces(), this);
}

void ObjectSpace::Uninitialize(GameObject*, Engine* engine)
{
    DestroyObjectsExcept(Array<GameObjectHandle>());
    IntrusiveRemove(engine->GetSpaces(), static_cast<ObjectSpace*>(this));
}

ObjectSpace* ObjectSpace::Find(const GameObject* object)
{
    return object ? static_cast<ObjectSpace*>(object->Components()[GetMetaData<ObjectSpace>()->ComponentId()])
                  : nullptr;
}

void ObjectSpace::DestroyObjectsExcept(const Array<GameObjectHandle>& keep)
{
    // Inside the deletion pass every destruction is immediate and shrinks the list (and may take
    // further members with it), so the handles are gathered first; a member deleted meanwhile
    // fails its handle test and is skipped.
    Array<GameObjectHandle> doomed;
    for (GameObject* object : m_objects) {
        const GameObjectHandle& handle = object->GetHandle();
        bool kept = false;
        for (const GameObjectHandle& entry : keep) {
            if (entry == handle) {
                kept = true;
                break;
            }
        }
        if (!kept)
            doomed.PushBack(handle);
    }
    GameObjectManager* manager = Engine::Instance()->GetObjectManager();
    for (const GameObjectHandle& handle : doomed)
        manager->Destroy(handle);
}

}
