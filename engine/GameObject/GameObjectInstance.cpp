#include "GameObject/GameObjectInstance.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "GameObject/DifferenceWriter.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/InlineMemberSerializer.h"
#include "GameObject/ObjectComponent.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Variants/RefVariant.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

namespace Orlavane {

namespace {

MetaData* StringType()
{
    return GetMetaData<String>();
}

}

LF_META_DEFINE(GameObjectInstance, "GameObjectInstance", GameObjectInstance::RegisterMeta)
LF_META_DEFINE(GameObjectInstanceArray, "Array<GameObjectInstance>", RegisterArrayMeta<GameObjectInstance>)

void GameObjectInstance::RegisterMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<GameObjectInstance>);
    MetaClassBuilder<GameObjectInstance> metaClass(meta);
    LF_META_MEMBER(metaClass, m_protoBase, 0);
    LF_META_MEMBER(metaClass, m_name, 0);
    meta->Set(new DerivedMetaSpecialSerialize<GameObjectInstance>(&GameObjectInstance::Serialize));
}

GameObjectInstance::GameObjectInstance(GameObject* object)
{
    if (!object)
        return;
    m_protoBase = object->GetProtoName();
    m_name = object->GetNameText();
    ObjectComponent* const* table = object->Components();
    u32 count = GameObject::ComponentCount();
    for (u32 i = 0; i < count; ++i) {
        ObjectComponent* component = table[i];
        if (!component)
            continue;
        void* address = nullptr;
        MetaData* type = component->MostDerived(&address);
        JSONOutput output;
        type->Serialize(output, address, StringRange("comp"));
        void* copy = type->New();
        ObjectComponent* captured = copy ? RefVariant(copy, type).As<ObjectComponent>() : nullptr;
        if (!captured) {
            if (copy)
                type->Delete(copy);
            continue;
        }
        {
            JSONInput input(output.Text());
            type->Serialize(input, copy, StringRange("comp"));
        }
        m_prototype.SetComponent(type, captured);
        type->Delete(copy);
    }
}

GameObject* GameObjectInstance::Instantiate(GameObject* space) const
{
    Engine* engine = Engine::Instance();
    GameObject* object = engine ? engine->GetObjectManager()->CreateFromPrototype(m_prototype, space, m_name) : nullptr;
    LF_FAIL_IF(!object, nullptr, "Warning: Object \"%s\" does not exist.", m_protoBase.CStr());
    object->SetProtoName(m_protoBase);
    return object;
}

GameObjectPrototype* GameObjectInstance::FindBase() const
{
    if (m_protoBase.Empty())
        return nullptr;
    return GameObjectPrototype::Find(m_protoBase.Range());
}

bool GameObjectInstance::Serialize(Serializer& serializer, GameObjectInstance& instance, StringRange name)
{
    if (!serializer.BeginMember(name))
        return false;
    if (serializer.m_named) {
        if (serializer.m_writing)
            instance.WriteNamed(serializer);
        else
            instance.ReadNamed(serializer);
    } else {
        if (serializer.m_writing)
            instance.WritePositional(serializer);
        else
            instance.ReadPositional(serializer);
    }
    serializer.EndMember();
    return true;
}

void GameObjectInstance::ReadNamed(Serializer& serializer)
{
    StringType()->Serialize(serializer, &m_protoBase, StringRange("protoBase"));
    StringType()->Serialize(serializer, &m_name, StringRange("name"));
    if (GameObjectPrototype* base = FindBase())
        m_prototype = *base;
    // The component members sit beside the instance's own, and follow the prototype file's rules.
    InlineMemberSerializer members(serializer);
    GameObjectPrototype::Serialize(members, m_prototype, StringRange());
    KeepBaseComponents();
}

void GameObjectInstance::WriteNamed(Serializer& serializer)
{
    if (!m_protoBase.Empty())
        StringType()->Serialize(serializer, &m_protoBase, StringRange("protoBase"));
    if (!m_name.Empty())
        StringType()->Serialize(serializer, &m_name, StringRange("name"));
    GameObjectPrototype* base = FindBase();
    DifferenceWriter differences(serializer);
    const Array<ObjectComponent*>& components = m_prototype.GetComponents();
    for (u32 i = 0; i < components.Size(); ++i) {
        ObjectComponent* component = components[i];
        if (!component)
            continue;
        void* address = nullptr;
        MetaData* type = component->MostDerived(&address);
        if (!base) {
            // Nothing to differ from: the component is written whole.
            type->Serialize(serializer, address, type->Name().Range());
            continue;
        }
        ObjectComponent* reference = base->GetComponentSlot(i);
        if (!reference) {
            // Reading would drop it again: it is left out.
            LF_ERROR("Instance has Component %s but prototype %s doesn't!", type->TypeName(), m_protoBase.CStr());
            continue;
        }
        void* referenceAddress = nullptr;
        if (reference->MostDerived(&referenceAddress) != type) {
            // A shape changed in the base: no member-wise difference across types.
            type->Serialize(serializer, address, type->Name().Range());
            continue;
        }
        differences.Write(type, address, referenceAddress, type->Name().Range());
    }
}

void GameObjectInstance::ReadPositional(Serializer& serializer)
{
    StringType()->Serialize(serializer, &m_protoBase, StringRange());
    StringType()->Serialize(serializer, &m_name, StringRange());
    if (GameObjectPrototype* base = FindBase())
        m_prototype = *base;
    GameObjectPrototype::Serialize(serializer, m_prototype, StringRange());
    KeepBaseComponents();
}

// The one-line form holds every component whole: positions cannot leave members out.
void GameObjectInstance::WritePositional(Serializer& serializer)
{
    StringType()->Serialize(serializer, &m_protoBase, StringRange());
    StringType()->Serialize(serializer, &m_name, StringRange());
    GameObjectPrototype::Serialize(serializer, m_prototype, StringRange());
}

void GameObjectInstance::KeepBaseComponents()
{
    GameObjectPrototype* base = FindBase();
    if (!base)
        return;
    const Array<ObjectComponent*>& components = m_prototype.GetComponents();
    for (u32 i = 0; i < components.Size(); ++i) {
        ObjectComponent*& slot = m_prototype.GetComponentSlot(i);
        if (!slot || base->GetComponentSlot(i))
            continue;
        slot->ReleaseHandle();
        delete slot;
        slot = nullptr;
    }
}

}
