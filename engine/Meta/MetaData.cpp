#include "Meta/MetaData.h"

#include "Containers/Allocation.h"
#include "Containers/HashMap.h"
#include "Containers/ReportError.h"
#include "Meta/Components/MetaCompBase.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaTypeOrder.h"

#include <cstring>
#include <new>

namespace Orlavane {

namespace {

// The registry's state; each container is built on first use, which may come from any static
// initialiser of the program.
struct Registry {
    Array<MetaData*> allMetas;
    Array<MetaData*> registeredMetas;
    HashMap<String, MetaData*> nameMap;
    bool defer = false;
    // Types the fixed numbering does not list are numbered after it, in construction order.
    u32 unlistedCount = 0;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The component slot of a kind. MetaComponent hands out the ids, its own (0, as the first kind
// numbered) included, so until it has its id it is known by its record; every other lookup takes
// the id without asking for that record.
i32 KindSlot(const MetaData* kind)
{
    const i32 id = kind->ComponentId();
    if (id >= 0)
        return id;
    return kind == MetaOf<MetaComponent>::Record() ? 0 : id;
}

// A fresh plain value: zero bytes, except a StringRange, whose zero bytes would be one character
// at address 0.
void MakePlainValue(const MetaData* type, void* address)
{
    if (type == GetMetaData<StringRange>())
        new (address) StringRange();
    else
        std::memset(address, 0, type->Size());
}

}

MetaData::MetaData(u32 size, bool plainData, const char* typeName, RegisterMetaFunction registerMeta,
    RegisterMetaFunction kindCallback)
    : m_typeName(typeName), m_size(size), m_kindCallback(kindCallback), m_registerMeta(registerMeta),
      m_fitsInline(size <= InlineSize), m_plainData(plainData), m_components{}
{
    Registry& registry = TheRegistry();
    i32 listed = MetaTypeOrderIndex(typeName);
    u32 id = listed >= 0 ? static_cast<u32>(listed) : MetaTypeOrderCount() + registry.unlistedCount++;
    m_id = static_cast<u16>(id);
    // Keep the records in id order whatever order the linker gave the initialisers.
    Array<MetaData*>& all = registry.allMetas;
    std::size_t at = all.Size();
    while (at > 0 && all[at - 1]->m_id > m_id)
        --at;
    all.Insert(at, this);
}

MetaData::~MetaData()
{
    Registry& registry = TheRegistry();
    for (Array<MetaData*>* list : {&registry.allMetas, &registry.registeredMetas}) {
        for (std::size_t i = 0; i < list->Size(); ++i) {
            if ((*list)[i] == this) {
                list->EraseAt(i);
                break;
            }
        }
    }
    if (m_registered && TryFindByName(m_name.Range()) == this)
        registry.nameMap.Remove(m_name);
}

MetaData* MetaData::TryFindByName(StringRange name)
{
    HashMap<String, MetaData*>::Cell* cell = TheRegistry().nameMap.Find(name);
    return cell ? cell->value : nullptr;
}

MetaData* MetaData::FindByName(StringRange name)
{
    MetaData* meta = TryFindByName(name);
    if (!meta)
        LF_ERROR("Could find no meta named '%.*s'", static_cast<int>(name.Size()), name.first);
    return meta;
}

void MetaData::Register()
{
    if (m_registered)
        return;
    // Kinds take their component ids in a fixed order, whichever of them is used first.
    if (m_kindCallback && !MetaKindsRegistered()) {
        RegisterMetaKinds();
        if (m_registered)
            return;
    }
    m_registered = true;
    m_name = String::FromCString(m_typeName);
    Registry& registry = TheRegistry();
    registry.registeredMetas.PushBack(this);
    registry.nameMap.Insert(m_name, this, true);
    if (m_kindCallback)
        m_kindCallback(this);
}

void MetaData::InitialiseOnUse()
{
    if (!m_registered)
        Register();
    if (!TheRegistry().defer && !m_initialised) {
        m_initialised = true;
        if (m_registerMeta)
            m_registerMeta(this);
    }
}

const Array<MetaData*>& MetaData::AllMetas()
{
    return TheRegistry().allMetas;
}

const Array<MetaData*>& MetaData::RegisteredMetas()
{
    return TheRegistry().registeredMetas;
}

void MetaData::SetDeferRegistration(bool defer)
{
    TheRegistry().defer = defer;
}

bool MetaData::DeferRegistration()
{
    return TheRegistry().defer;
}

void MetaData::ForgetRegistrations()
{
    Registry& registry = TheRegistry();
    registry.registeredMetas = Array<MetaData*>();
    registry.nameMap = HashMap<String, MetaData*>();
}

i32 MetaData::SlotOf(MetaData* kind) const
{
    i32 slot = KindSlot(kind);
    if (slot < 0 || slot >= static_cast<i32>(ComponentSlots)) {
        ReportError("FixedArray", 40, "Extraction index %u is out of bounds.", static_cast<unsigned>(slot));
        return -1;
    }
    return slot;
}

void MetaData::Set(MetaCompBase* component)
{
    Set(component->GetMeta(), component);
}

void MetaData::Set(MetaData* kind, MetaCompBase* component)
{
    i32 slot = SlotOf(kind);
    if (slot < 0) {
        delete component;
        return;
    }
    delete m_components[slot];
    m_components[slot] = component;
    component->m_owner = this;
    component->OnAttach();
}

bool MetaData::HasComponent(MetaData* kind) const
{
    i32 slot = SlotOf(kind);
    return slot >= 0 && m_components[slot] != nullptr;
}

MetaCompBase* MetaData::GetComponent(MetaData* kind) const
{
    i32 slot = SlotOf(kind);
    if (slot < 0)
        return nullptr;
    MetaCompBase* component = m_components[slot];
    if (!component)
        LF_ERROR("This composite does not contain any type '%s'", kind->m_typeName);
    return component;
}

MetaCompBase* MetaData::FindComponent(MetaData* kind) const
{
    i32 slot = KindSlot(kind);
    if (slot < 0 || slot >= static_cast<i32>(ComponentSlots))
        return nullptr;
    return m_components[slot];
}

void MetaData::FinalizeType()
{
    if (m_finalised)
        return;
    m_finalised = true;
    for (u32 slot = 0; slot < ComponentSlots; ++slot) {
        if (MetaCompBase* component = m_components[slot])
            component->Finalize();
    }
    bool hasConstruction = HasComponent<MetaNotPOD>();
    if (!m_plainData && !hasConstruction)
        LF_ERROR("Type %s must call REGISTER_POD(%s) at global scope or call meta->Set(CreateMetaNotPod())", m_typeName,
            m_typeName);
    if (m_plainData && hasConstruction)
        LF_ERROR("Type %s thinks it is a POD, but reflection thinks that it is not!!!", m_typeName);
}

void MetaData::FinalizeAll()
{
    // Finalising may register more records; walk by index.
    const Array<MetaData*>& registered = TheRegistry().registeredMetas;
    for (std::size_t i = 0; i < registered.Size(); ++i)
        registered[i]->FinalizeType();
}

void MetaData::Clear()
{
    for (u32 slot = 0; slot < ComponentSlots; ++slot) {
        delete m_components[slot];
        m_components[slot] = nullptr;
    }
    m_name = String();
    Forget();
}

void MetaData::Forget()
{
    m_registered = false;
    m_initialised = false;
    m_finalised = false;
    m_componentId = -1;
    m_componentCount = 0;
    m_typeInfo = 0;
    m_stringEstimate = 0;
    m_fitsInline = m_size <= InlineSize;
}

void MetaData::SetTypeInfo(u16 flags)
{
    m_typeInfo = flags;
    if (HasTypeInfo(MetaTypeInfo::dontVariantInline))
        m_fitsInline = false;
}

void* MetaData::New() const
{
    if (m_plainData) {
        void* block = AlignedAlloc(m_size);
        if (block)
            MakePlainValue(this, block);
        return block;
    }
    MetaNotPOD* construction = GetComponent<MetaNotPOD>();
    return construction ? construction->New() : nullptr;
}

void* MetaData::NewCopy(const void* source) const
{
    if (m_plainData) {
        void* block = AlignedAlloc(m_size);
        std::memcpy(block, source, m_size);
        return block;
    }
    MetaNotPOD* construction = GetComponent<MetaNotPOD>();
    return construction ? construction->NewCopy(source) : nullptr;
}

void MetaData::Delete(void* value) const
{
    if (!value)
        return;
    if (m_plainData) {
        AlignedFree(value);
        return;
    }
    if (MetaNotPOD* construction = GetComponent<MetaNotPOD>())
        construction->Delete(value);
}

void MetaData::Construct(void* address) const
{
    if (m_plainData) {
        MakePlainValue(this, address);
        return;
    }
    if (MetaNotPOD* construction = GetComponent<MetaNotPOD>())
        construction->Construct(address);
}

void MetaData::CopyConstruct(void* destination, const void* source) const
{
    if (m_plainData) {
        std::memcpy(destination, source, m_size);
        return;
    }
    if (MetaNotPOD* construction = GetComponent<MetaNotPOD>())
        construction->CopyConstruct(destination, source);
}

void MetaData::Assign(void* destination, const void* source) const
{
    if (m_plainData) {
        std::memmove(destination, source, m_size);
        return;
    }
    if (MetaNotPOD* construction = GetComponent<MetaNotPOD>())
        construction->Assign(destination, source);
}

void MetaData::Destruct(void* address) const
{
    if (m_plainData)
        return;
    if (MetaNotPOD* construction = GetComponent<MetaNotPOD>())
        construction->Destruct(address);
}

}
