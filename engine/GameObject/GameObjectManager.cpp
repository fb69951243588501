#include "GameObject/GameObjectManager.h"

#include "Containers/Allocation.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectPrototype.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Variants/RefVariant.h"
#include "Resource/ReloadHooks.h"

#include <algorithm>

namespace Orlavane {

namespace {

// Made only by the engine: a second manager would delete every object when it goes.
void RegisterGameObjectManagerMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<GameObjectManager>);
}

std::size_t RoundUp16(std::size_t size)
{
    return (size + 15) & ~static_cast<std::size_t>(15);
}

// The most-derived address of a component, and its type.
struct ComponentSource {
    void* object;
    MetaData* type;
    std::ptrdiff_t baseOffset;

    explicit ComponentSource(ObjectComponent* component) : object(nullptr)
    {
        type = component->MostDerived(&object);
        baseOffset = reinterpret_cast<unsigned char*>(component) - static_cast<unsigned char*>(object);
    }
};

// Hot reload of a prototype file: every live object built from it takes the new reloadable values.
bool RefreshPrototypeInstances(const RefVariant& object)
{
    if (object.m_type != GetMetaData<GameObjectPrototype>() || !object.m_data)
        return false;
    Array<GameObject*> instances = static_cast<GameObjectPrototype*>(object.m_data)->FindInstances();
    for (GameObject* instance : instances)
        instance->RefreshFromPrototype();
    return true;
}

}

LF_META_DEFINE(GameObjectManager, "GameObjectManager", RegisterGameObjectManagerMeta)

GameObjectManager::GameObjectManager()
{
    GetReloadHooks().refreshPrototypeInstances = &RefreshPrototypeInstances;
}

GameObjectManager::~GameObjectManager()
{
    DestroyAll();
    m_destroyQueue = Array<GameObjectHandle>();
    GetReloadHooks().refreshPrototypeInstances = nullptr;
}

GameObject* GameObjectManager::Create(const String& prototypeName, GameObject* space, const String& name)
{
    GameObjectPrototype* prototype = GameObjectPrototype::Find(prototypeName.Range());
    return prototype ? CreateFromPrototype(*prototype, space, name) : nullptr;
}

GameObject* GameObjectManager::CreateFromPrototype(
    const GameObjectPrototype& prototype, GameObject* space, const String& name)
{
    u32 count = GameObject::ComponentCount();
    const Array<ObjectComponent*>& source = prototype.GetComponents();
    const u32 scanned = std::min(count, static_cast<u32>(source.Size()));
    // A full handle table (the objects' or a component type's) refuses the object before anything
    // is built: each has reported.
    if (!GameObjectHandle::s_table->Reserve())
        return nullptr;
    // One walk over the slots of every component type reserves the handles, sizes the block and
    // notes the slots of the prototype's first few components, which most prototypes hold all of:
    // their copies then need no second walk.
    constexpr u32 Noted = 8;
    u32 noted[Noted];
    u32 present = 0;
    std::size_t tableEnd = RoundUp16(sizeof(GameObject) + count * sizeof(ObjectComponent*));
    std::size_t size = tableEnd;
    for (u32 i = 0; i < scanned; ++i) {
        ObjectComponent* component = source[i];
        if (!component)
            continue;
        if (!component->ReserveHandle())
            return nullptr;
        size = RoundUp16(size) + component->GetMeta()->Size();
        if (present < Noted)
            noted[present] = i;
        ++present;
    }

    unsigned char* block = static_cast<unsigned char*>(AlignedAlloc(size));
    GameObject* object = reinterpret_cast<GameObject*>(block);
    ObjectComponent** table = GameObject::TableOf(block);
    unsigned char* write = block + tableEnd;
    // Below copied, the table's non-null entries are built components.
    u32 copied = 0;
    auto copy = [&]() {
        ComponentSource from(source[copied]);
        from.type->CopyConstruct(write, from.object);
        ObjectComponent* made = reinterpret_cast<ObjectComponent*>(write + from.baseOffset);
        made->m_owner = object;
        table[copied] = made;
        write += RoundUp16(from.type->Size());
    };
    try {
        std::fill(table, table + count, nullptr);
        for (u32 n = 0; n < std::min(present, Noted); ++n) {
            copied = noted[n];
            copy();
        }
        // Components past the noted ones are found by walking on from the last of those.
        if (present > Noted) {
            for (copied = noted[Noted - 1] + 1; copied < scanned; ++copied) {
                if (source[copied])
                    copy();
            }
        }
        copied = count;
        new (block) GameObject(space, name);
    } catch (...) {
        // The object's own constructor has destroyed the components when it threw; otherwise
        // the copies made so far go here.
        if (copied < count) {
            for (u32 i = 0; i < copied; ++i) {
                if (table[i])
                    table[i]->~ObjectComponent();
            }
        }
        AlignedFree(block);
        throw;
    }
    object->SetProtoName(prototype.GetName());
    return object;
}

void GameObjectManager::Destroy(const GameObjectHandle& handle)
{
    if (!handle.IsValid())
        return;
    GameObject* object = handle.Get();
    // From now on the object cannot be found by name, although it lives until it is deleted.
    Name& name = object->GetName();
    if (!name.GetText().Empty())
        name.Set(String());
    if (m_busy) {
        if (handle.IsValid())
            Delete(object);
        return;
    }
    m_destroyQueue.PushBack(handle);
}

void GameObjectManager::Update()
{
    m_busy = true;
    // Deletions requested during the walk happen at once, so the queue does not grow meanwhile.
    std::size_t count = m_destroyQueue.Size();
    for (std::size_t i = 0; i < count; ++i) {
        const GameObjectHandle handle = m_destroyQueue[i];
        if (handle.IsValid())
            Delete(handle.Get());
    }
    m_destroyQueue.Clear();
    m_busy = false;
}

void GameObjectManager::DestroyAll()
{
    m_busy = true;
    MetaHandleHolder* table = GameObjectHandle::s_table;
    // Slots are read afresh each time: deleting one object may delete others (and so free their
    // slots) before the walk reaches them.
    for (u32 i = 0; table && i < table->SlotCount(); ++i) {
        const MetaHandleHolder::Slot& slot = table->Slots()[i];
        if (slot.id == -1)
            continue;
        GameObjectHandle handle = static_cast<GameObject*>(slot.object)->GetHandle();
        Destroy(handle);
    }
    m_busy = false;
}

void GameObjectManager::Delete(GameObject* object)
{
    for (GameObject* deleting : m_deleting) {
        if (deleting == object)
            return;
    }
    m_deleting.PushBack(object);
    object->~GameObject();
    m_deleting.PopBack();
    AlignedFree(object);
}

}
