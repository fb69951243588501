#include "GameObject/GameObjectPrototype.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "GameObject/ObjectComponent.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Serializer.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"
#include "Meta/Variants/VariantFunction.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

namespace {

// Prototypes are made and deleted through reflection (a resource file makes one); every other
// construction operation is refused.
class DerivedMetaProto final : public MetaNotPOD {
public:
    void CopyConstruct(void*, const void*) override { Refuse(); }
    void Construct(void*) override { Refuse(); }
    void Destruct(void*) override { Refuse(); }
    void Delete(void* address) override { delete static_cast<GameObjectPrototype*>(address); }
    void Assign(void*, const void*) override { Refuse(); }
    void* NewCopy(const void*) override
    {
        Refuse();
        return nullptr;
    }
    void* New() override { return new GameObjectPrototype; }

private:
    static void Refuse() { LF_ERROR("Game object prototype cannot perform this operation"); }
};

MetaHandleHolder& PrototypeTable()
{
    return *GetMetaData<GameObjectPrototype>()->FindComponent<MetaHandleHolder>();
}

MetaComposite* ComponentTable()
{
    return GetMetaData<GameObject>()->FindComponent<MetaComposite>();
}

// A component made by its type, seen as a component; null (reported) for a type that makes none.
ObjectComponent* AsComponent(void* object, MetaData* type)
{
    if (!object)
        return nullptr;
    ObjectComponent* component = RefVariant(object, type).As<ObjectComponent>();
    if (!component) {
        LF_ERROR("'%s' is not a component type!", type->TypeName());
        type->Delete(object);
    }
    return component;
}

void ReportNotComponent()
{
    LF_ERROR("Tried to get or set a class that was not a component!");
}

// Whether the reader has a member of that name; it is entered and left at once.
bool HasMember(Serializer& serializer, StringRange name)
{
    if (!serializer.BeginMember(name))
        return false;
    serializer.EndMember();
    return true;
}

const StringArray* DefaultComponentNames()
{
    // Outside a running engine (tools reading data files) there is no resource layer and so no
    // defaults; with one, a missing list is reported there.
    if (!ResourceManager::Instance())
        return nullptr;
    RefVariant names = GetResourceRef(StringRange("DefaultComponents.trr"));
    if (!names.m_data || !names.m_type)
        return nullptr;
    if (names.m_type != GetMetaData<StringArray>()
        && names.m_type != MetaData::TryFindByName(StringRange("Array<String>"))) {
        LF_ERROR("DefaultComponents.trr holds a %s, not a list of component names!", names.m_type->TypeName());
        return nullptr;
    }
    return static_cast<const StringArray*>(names.m_data);
}

// Collects the live objects built from one prototype, from a walk of the object table.
struct InstanceCollector {
    const String* name;
    Array<GameObject*>* instances;

    void Visit(RefVariant object)
    {
        GameObject* instance = static_cast<GameObject*>(object.m_data);
        if (instance->GetProtoName() == *name)
            instances->PushBack(instance);
    }
};

}

LF_META_DEFINE(GameObjectPrototype, "GameObjectPrototype", GameObjectPrototype::RegisterMeta)

void GameObjectPrototype::RegisterMeta(MetaData* meta)
{
    MetaClassBuilder<GameObjectPrototype> metaClass(meta);
    metaClass.Function("SetFilename", VariantFunction::FromMethod<&GameObjectPrototype::SetFilename>());
    meta->Set(new MetaHandleHolder(LF_OFFSET_OF(GameObjectPrototype, m_handle)));
    meta->Set(new MetaComposite);
    meta->Set(new DerivedMetaProto);
    meta->Set(new DerivedMetaSpecialSerialize<GameObjectPrototype>(&GameObjectPrototype::Serialize));
    meta->SetTypeInfo(
        static_cast<u16>(MetaTypeInfo::addCompsToSize) | static_cast<u16>(MetaTypeInfo::dontVariantInline));
}

GameObjectPrototype::GameObjectPrototype()
{
    m_components.Resize(GameObject::ComponentCount());
    for (ObjectComponent*& slot : m_components)
        slot = nullptr;
    PrototypeTable().Acquire(this);
    if (const StringArray* names = DefaultComponentNames()) {
        // The list may be reloaded while it is walked; walk a copy.
        StringArray defaults = *names;
        for (const String& name : defaults) {
            if (MetaData* type = MetaData::FindByName(name.Range()))
                SetComponent(type, nullptr);
        }
    }
}

GameObjectPrototype::GameObjectPrototype(const GameObjectPrototype& other)
{
    m_components.Resize(GameObject::ComponentCount());
    for (ObjectComponent*& slot : m_components)
        slot = nullptr;
    PrototypeTable().Acquire(this);
    *this = other;
}

GameObjectPrototype& GameObjectPrototype::operator=(const GameObjectPrototype& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    for (ObjectComponent* component : other.m_components) {
        if (component)
            SetComponent(component->GetMeta(), component);
    }
    return *this;
}

GameObjectPrototype::~GameObjectPrototype()
{
    PrototypeTable().Release(this);
    for (u32 i = 0; i < m_components.Size(); ++i)
        ClearSlot(i);
}

void GameObjectPrototype::ClearSlot(u32 index)
{
    ObjectComponent*& slot = m_components[index];
    if (!slot)
        return;
    slot->ReleaseHandle();
    delete slot;
    slot = nullptr;
}

ObjectComponent*& GameObjectPrototype::GetComponentSlot(u32 index)
{
    if (index >= m_components.Size()) {
        ReportNotComponent();
        static ObjectComponent* scratch;
        scratch = nullptr;
        return scratch;
    }
    return m_components[index];
}

ObjectComponent* GameObjectPrototype::ComponentOf(MetaData* type) const
{
    const u32 index = static_cast<u32>(type->ComponentId());
    ObjectComponent* component = index < m_components.Size() ? m_components[index] : nullptr;
    return component && component->IsOf(type) ? component : nullptr;
}

void GameObjectPrototype::SetComponent(MetaData* type, const ObjectComponent* source)
{
    if (!GameObject::ComponentTypeAt(type)) {
        ReportNotComponent();
        return;
    }
    u32 index = static_cast<u32>(type->ComponentId());
    if (source && source == m_components[index])
        return;
    ObjectComponent* replacement = nullptr;
    if (source) {
        void* original = nullptr;
        MetaData* own = const_cast<ObjectComponent*>(source)->MostDerived(&original);
        replacement = AsComponent(own->NewCopy(original), own);
    } else {
        replacement = AsComponent(type->New(), type);
    }
    ClearSlot(index);
    if (!replacement)
        return;
    m_components[index] = replacement;
    replacement->TakeHandle();
}

ObjectComponent* GameObjectPrototype::ComponentToRead(u32 index, MetaData* type)
{
    ObjectComponent*& slot = m_components[index];
    if (!slot) {
        slot = AsComponent(type->New(), type);
        if (slot)
            slot->TakeHandle();
    }
    return slot;
}

Array<GameObject*> GameObjectPrototype::FindInstances() const
{
    Array<GameObject*> instances;
    InstanceCollector collector{&m_name, &instances};
    if (MetaHandleHolder* objects = GameObjectHandle::s_table)
        objects->ForEach(VariantFunction::BindMember(&collector, &InstanceCollector::Visit));
    return instances;
}

GameObjectPrototype* GameObjectPrototype::Find(StringRange name)
{
    String file = String::Concat(name, StringRange(".trr"));
    RefVariant object = GetResourceRef(file.Range());
    if (!object.m_data || !object.m_type)
        return nullptr;
    LF_FAIL_IF(object.m_type != GetMetaData<GameObjectPrototype>(), nullptr,
        "%s holds a %s, not a game object prototype!", file.CStr(), object.m_type->TypeName());
    return static_cast<GameObjectPrototype*>(object.m_data);
}

bool GameObjectPrototype::Serialize(Serializer& serializer, GameObjectPrototype& prototype, StringRange name)
{
    if (!serializer.BeginMember(name))
        return false;
    if (serializer.m_named) {
        if (serializer.m_writing)
            prototype.WriteNamed(serializer);
        else
            prototype.ReadNamed(serializer);
    } else {
        if (serializer.m_writing)
            prototype.WritePositional(serializer);
        else
            prototype.ReadPositional(serializer);
    }
    serializer.EndMember();
    return true;
}

void GameObjectPrototype::ReadNamed(Serializer& serializer)
{
    String base;
    if (serializer.SerializeValue(StringRange("prototype"), RefVariant::Of(base))) {
        m_name = base;
        // A base that cannot be had (missing, not a prototype, or one whose own base chain leads
        // back to the file being read, which the resource layer refuses to load twice) is
        // reported there; the prototype is then read without it.
        if (GameObjectPrototype* basePrototype = Find(base.Range()))
            *this = *basePrototype;
    }

    MetaComposite* table = ComponentTable();
    u32 count = static_cast<u32>(m_components.Size());
    for (u32 i = 0; table && i < count && i < table->m_components.Size(); ++i) {
        MetaData* type = table->m_components[i];
        if (!type)
            continue;
        // A type with refinements is named in files only by them; the last one present wins.
        MetaData* found = nullptr;
        MetaComponent* identity = type->FindComponent<MetaComponent>();
        if (!identity || identity->m_derivedTypes.Empty()) {
            if (HasMember(serializer, type->Name().Range()))
                found = type;
        } else {
            for (MetaData* refined : identity->m_derivedTypes) {
                if (HasMember(serializer, refined->Name().Range()))
                    found = refined;
            }
        }
        if (!found)
            continue;
        ObjectComponent* component = ComponentToRead(i, found);
        if (!component)
            continue;
        // An inherited component keeps its own type; members the found type shares by name are
        // read into it.
        void* object = nullptr;
        MetaData* own = component->MostDerived(&object);
        own->Serialize(serializer, object, found->Name().Range());
    }
}

void GameObjectPrototype::WriteNamed(Serializer& serializer)
{
    for (ObjectComponent* component : m_components) {
        if (!component)
            continue;
        void* object = nullptr;
        MetaData* own = component->MostDerived(&object);
        own->Serialize(serializer, object, own->Name().Range());
    }
}

void GameObjectPrototype::WritePositional(Serializer& serializer)
{
    for (ObjectComponent* component : m_components) {
        if (!component)
            continue;
        void* object = nullptr;
        MetaData* own = component->MostDerived(&object);
        String typeName = own->Name();
        serializer.SerializeName(RefVariant::Of(typeName));
        own->Serialize(serializer, object, StringRange(Serializer::NextName));
    }
}

void GameObjectPrototype::ReadPositional(Serializer& serializer)
{
    for (;;) {
        String typeName;
        if (!serializer.SerializeName(RefVariant::Of(typeName)))
            return;
        MetaData* type = MetaData::TryFindByName(typeName.Range());
        if (!type || !GameObject::ComponentTypeAt(type)) {
            // The rest of the entry cannot be skipped without knowing its type.
            LF_ERROR("'%s' is not a component type!", typeName.CStr());
            return;
        }
        ObjectComponent* component = ComponentToRead(static_cast<u32>(type->ComponentId()), type);
        if (!component)
            return;
        void* object = nullptr;
        MetaData* own = component->MostDerived(&object);
        own->Serialize(serializer, object, StringRange(Serializer::NextName));
    }
}

}
