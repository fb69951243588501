#include "GameObject/GameObject.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "GameObject/Children.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/ObjectSpace.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ReloadableMembers.h"

namespace Orlavane {

namespace {

u64 s_uniqueIdCounter = 0;

MetaHandleHolder& ObjectTable()
{
    return *GameObjectHandle::s_table;
}

}

LF_META_DEFINE(GameObject, "GameObject", GameObject::RegisterMeta)

void GameObject::RegisterMeta(MetaData* meta)
{
    meta->Set(new MetaComposite);
    meta->Set(new DerivedMetaNotInstantiable<GameObject>);
    GameObjectHandle::s_table = new MetaHandleHolder(LF_OFFSET_OF(GameObject, m_handle));
    meta->Set(GameObjectHandle::s_table);
    MetaClassBuilder<GameObject> metaClass(meta);
    LF_META_MEMBER(metaClass, m_protoName, 0);
    LF_META_MEMBER(metaClass, m_name, 0);
}

MetaData* GameObject::ComponentTypeAt(MetaData* type)
{
    u32 index = static_cast<u32>(type->ComponentId());
    if (index >= ComponentCount())
        return nullptr;
    MetaComposite* composite = GetMetaData<GameObject>()->FindComponent<MetaComposite>();
    if (!composite || index >= composite->m_components.Size())
        return nullptr;
    MetaData* registered = composite->m_components[index];
    if (registered == type)
        return registered;
    // A refinement answers to its base's index; a type of another composite merely shares a number.
    return InheritsFrom(type, registered) ? registered : nullptr;
}

u32 GameObject::ComponentCount()
{
    return GetMetaData<GameObject>()->ComponentCount();
}

GameObject::GameObject(GameObject* space, const String& name)
    : m_space(space), m_name(this), m_objectMessager(this), m_uniqueId(++s_uniqueIdCounter)
{
    // The empty name enters nothing but tells the space.
    m_name.Register();
    if (space) {
        if (ObjectSpace* list = ObjectSpace::Find(space))
            IntrusiveAppend(list->m_objects, this);
        else
            LF_ERROR("Tried to add game object to a space that contained no object space");
    }
    Engine* engine = Engine::Instance();
    ObjectComponent** table = Components();
    u32 count = ComponentCount();
    u32 initialised = 0;
    try {
        if (!name.Empty())
            m_name.Set(name);
        ObjectTable().Acquire(this);
        // Every component exists before the first is initialised; each one initialised can be
        // reached by the later ones.
        for (; initialised < count; ++initialised) {
            if (ObjectComponent* component = table[initialised]) {
                component->TakeHandle();
                component->Initialize(space, engine);
            }
        }
    } catch (...) {
        DestroyComponents(initialised);
        ObjectTable().Release(this);
        if (m_space && m_listIndex >= 0)
            IntrusiveRemove(ObjectSpace::Find(m_space)->m_objects, this);
        throw;
    }
}

GameObject::~GameObject()
{
    if (m_parent) {
        if (Children* children = m_parent->Get<Children>())
            children->RemoveChild(this);
    }
    DestroyComponents(ComponentCount());
    ObjectTable().Release(this);
    // An object that joined no list (its space had no ObjectSpace) does not touch the space.
    if (m_space && m_listIndex >= 0)
        IntrusiveRemove(ObjectSpace::Find(m_space)->m_objects, this);
}

void GameObject::DestroyComponents(u32 initialised)
{
    Engine* engine = Engine::Instance();
    ObjectComponent** table = Components();
    u32 count = ComponentCount();
    // Table order, as for initialisation.
    for (u32 i = 0; i < count; ++i) {
        ObjectComponent* component = table[i];
        if (!component)
            continue;
        component->ReleaseHandle();
        if (i < initialised)
            component->Uninitialize(m_space, engine);
        component->~ObjectComponent();
        table[i] = nullptr;
    }
}

ObjectComponent* GameObject::HeldExactly(MetaData* type) const
{
    const u32 index = static_cast<u32>(type->ComponentId());
    if (index >= ComponentCount())
        return nullptr;
    ObjectComponent* component = Components()[index];
    return component && component->GetMeta() == type ? component : nullptr;
}

bool GameObject::Has(MetaData* type) const
{
    if (HeldExactly(type))
        return true;
    LF_FAIL_IF(!ComponentTypeAt(type), false, "Tried to Has<%s>() when %s is not a component of GameObject",
        type->TypeName(), type->TypeName());
    ObjectComponent* component = Components()[type->ComponentId()];
    return component && component->IsOf(type);
}

ObjectComponent* GameObject::Get(MetaData* type) const
{
    if (ObjectComponent* component = HeldExactly(type))
        return component;
    MetaData* registered = ComponentTypeAt(type);
    LF_FAIL_IF(!registered, nullptr, "Tried to Get<%s>() when %s is not a component of GameObject", type->TypeName(),
        type->TypeName());
    ObjectComponent* component = Components()[type->ComponentId()];
    if (!component)
        LF_ERROR("Contained no component named '%s'", registered->TypeName());
    return component;
}

ObjectComponent* GameObject::GetOf(MetaData* type) const
{
    ObjectComponent* component = Get(type);
    LF_FAIL_IF(component && !component->IsOf(type), nullptr, "Contained no component named '%s'", type->TypeName());
    return component;
}

GameObjectPrototype* GameObject::GetPrototype() const
{
    return GameObjectPrototype::Find(m_protoName.Range());
}

void GameObject::RefreshFromPrototype()
{
    GameObjectPrototype* prototype = GetPrototype();
    if (!prototype)
        return;
    const Array<ObjectComponent*>& sources = prototype->GetComponents();
    ObjectComponent** table = Components();
    u32 count = ComponentCount();
    for (u32 i = 0; i < count && i < sources.Size(); ++i) {
        ObjectComponent* component = table[i];
        ObjectComponent* source = sources[i];
        if (!component || !source)
            continue;
        void* from = nullptr;
        void* to = nullptr;
        MetaData* sourceType = source->MostDerived(&from);
        MetaData* ownType = component->MostDerived(&to);
        // A shape changed in the prototype: the values are not laid out alike.
        if (sourceType != ownType || !sourceType->FindComponent<MetaClass>())
            continue;
        CopyReloadableMembers(sourceType, from, to);
    }
}

}
