#pragma once
// The registry record of one reflected type: its name, size, flags and the meta components that
// describe it. Every record is a static object built before program entry; the meta start-up
// registers them all by name and runs each type's registration function once.
#include "Containers/Array.h"
#include "Containers/FixedArray.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace Orlavane {

class MetaCompBase;
class Serializer;
class StringBuilder;

using RegisterMetaFunction = void (*)(MetaData* meta);

// A type's flags; only immortal changes behaviour, the others are recorded and reported.
enum class MetaTypeInfo : u16 {
    immortal = 2,
    notBinarySerializeable = 4,
    addCompsToSize = 8,
    dontVariantInline = 16,
};

class MetaData {
public:
    static constexpr u32 ComponentSlots = 14;
    // Values of at most this many bytes live inside a Variant.
    static constexpr u32 InlineSize = 16;

    MetaData(u32 size, bool plainData, const char* typeName, RegisterMetaFunction registerMeta,
        RegisterMetaFunction kindCallback);
    // Leaves the registry; components are the teardown's to delete.
    ~MetaData();
    MetaData(const MetaData&) = delete;
    MetaData& operator=(const MetaData&) = delete;

    // Registry ------------------------------------------------------------------------------
    // The record registered under exactly that name; reports and gives null for an unknown name.
    static MetaData* FindByName(StringRange name);
    static MetaData* FindByName(const String& name) { return FindByName(name.Range()); }
    // The same without the report, for callers that try several names.
    static MetaData* TryFindByName(StringRange name);
    // Names the record and enters it in the name map (once); runs the kind callback.
    void Register();
    // Registers on first use and runs the registration function unless the start-up defers it.
    void InitialiseOnUse();

    // Every record in id order, and every registered record in registration order.
    static const Array<MetaData*>& AllMetas();
    static const Array<MetaData*>& RegisteredMetas();
    // While set, first uses register records without running their registration functions.
    static void SetDeferRegistration(bool defer);
    static bool DeferRegistration();
    // Empties the registration order and the name map (teardown); the records stay known.
    static void ForgetRegistrations();

    // Components ----------------------------------------------------------------------------
    // Stores component in the slot of its kind (its kind is the record component->GetMeta()
    // answers); the record owns it from then on. An occupied slot's component is deleted first.
    void Set(MetaCompBase* component);
    void Set(MetaData* kind, MetaCompBase* component);
    bool HasComponent(MetaData* kind) const;
    // The component of that kind; an empty slot reports and gives null.
    MetaCompBase* GetComponent(MetaData* kind) const;
    // The component of that kind, or null, without a report.
    MetaCompBase* FindComponent(MetaData* kind) const;

    template <typename Kind>
    bool HasComponent() const;
    template <typename Kind>
    Kind* GetComponent() const;
    template <typename Kind>
    Kind* FindComponent() const;

    // Finalises every component once and checks that plain data and construction agree.
    void FinalizeType();
    static void FinalizeAll();
    // Deletes every component and forgets the registration, back to the state after
    // construction.
    void Clear();

    // Values ----------------------------------------------------------------------------------
    // A heap value: plain data as an engine block of size bytes, other types through their
    // construction operations (which may refuse and give null). A new or constructed plain value
    // is zero bytes (a StringRange is empty).
    void* New() const;
    void* NewCopy(const void* source) const;
    void Delete(void* value) const;
    // Constructs, copies, assigns or destroys a value in place.
    void Construct(void* address) const;
    void CopyConstruct(void* destination, const void* source) const;
    void Assign(void* destination, const void* source) const;
    void Destruct(void* address) const;

    // Reads or writes a value member by member, as the type's components direct.
    bool Serialize(Serializer& serializer, void* value, StringRange name);
    // The value's one-line text form, and reading it back from the front of cursor.
    void ToString(const void* value, StringBuilder& builder);
    void FromString(void* value, StringRange& cursor);

    // Fields ----------------------------------------------------------------------------------
    const char* TypeName() const { return m_typeName; }
    const String& Name() const { return m_name; }
    u32 Size() const { return m_size; }
    u16 Id() const { return m_id; }
    u16 TypeInfo() const { return m_typeInfo; }
    // Setting dontVariantInline also keeps the type out of a Variant's inline storage.
    void SetTypeInfo(u16 flags);
    bool HasTypeInfo(MetaTypeInfo flag) const { return (m_typeInfo & static_cast<u16>(flag)) != 0; }
    bool IsImmortal() const { return HasTypeInfo(MetaTypeInfo::immortal); }
    u32 StringEstimate() const { return m_stringEstimate; }
    void SetStringEstimate(u32 estimate) { m_stringEstimate = estimate; }
    bool IsRegistered() const { return m_registered; }
    bool IsInitialised() const { return m_initialised; }
    bool IsFinalised() const { return m_finalised; }
    i32 ComponentId() const { return m_componentId; }
    void SetComponentId(i32 id) { m_componentId = id; }
    u32 ComponentCount() const { return m_componentCount; }
    // For a composite: the next component id, counted.
    u32 TakeComponentId() { return m_componentCount++; }
    bool FitsInline() const { return m_fitsInline; }
    bool IsPlainData() const { return m_plainData; }

private:
    // The slot of a kind, or -1 (reported) when the kind's id does not index a slot.
    i32 SlotOf(MetaData* kind) const;
    void Forget();

    const char* m_typeName;
    u32 m_stringEstimate = 0;
    u32 m_size;
    String m_name;
    u16 m_id = 0;
    u16 m_typeInfo = 0;
    RegisterMetaFunction m_kindCallback;
    RegisterMetaFunction m_registerMeta;
    bool m_registered = false;
    bool m_initialised = false;
    i32 m_componentId = -1;
    u32 m_componentCount = 0;
    bool m_fitsInline;
    bool m_plainData;
    FixedArray<MetaCompBase*, ComponentSlots> m_components;
    // A type is finalised once, however many derived types finalise it as their base.
    bool m_finalised = false;
};

// The address of T's record, once asked for: every argument check of a bound call asks for a
// record, and the out-of-line Record() with its guarded static cost more than the call itself.
template <typename T>
inline std::atomic<MetaData*> t_metaRecord{nullptr};

// The record of T, registered (and its registration run, outside the start-up's first pass) on
// first use.
template <typename T>
inline MetaData* GetMetaData()
{
    using Type = std::remove_cv_t<std::remove_reference_t<T>>;
    MetaData* meta = t_metaRecord<Type>.load(std::memory_order_acquire);
    if (!meta) [[unlikely]] {
        meta = MetaOf<Type>::Record();
        t_metaRecord<Type>.store(meta, std::memory_order_release);
    }
    if (!meta->IsInitialised()) [[unlikely]]
        meta->InitialiseOnUse();
    return meta;
}

template <typename Kind>
bool MetaData::HasComponent() const
{
    return HasComponent(GetMetaData<Kind>());
}

template <typename Kind>
Kind* MetaData::GetComponent() const
{
    return static_cast<Kind*>(GetComponent(GetMetaData<Kind>()));
}

template <typename Kind>
Kind* MetaData::FindComponent() const
{
    // A numbered kind's id is its slot: the reflection walk asks this several times for every
    // value it reads or writes, so the common case is answered here without a call.
    MetaData* kind = GetMetaData<Kind>();
    const u32 slot = static_cast<u32>(kind->ComponentId());
    if (slot < ComponentSlots) [[likely]]
        return static_cast<Kind*>(m_components.m_items[slot]);
    return static_cast<Kind*>(FindComponent(kind));
}

// The kind callback of the meta-component kinds: gives the kind its id inside "MetaData".
void AssignComponentId(MetaData* meta);

}

#define LF_META_CONCAT_INNER_(a, b) a##b
#define LF_META_CONCAT_(a, b) LF_META_CONCAT_INNER_(a, b)

#define LF_META_RECORD_(Type, size, plainData, name, registerMeta, kindCallback)                                       \
    ::Orlavane::MetaData* MetaOf<Type>::Record()                                                                       \
    {                                                                                                                  \
        static ::Orlavane::MetaData record(size, plainData, name, registerMeta, kindCallback);                         \
        return &record;                                                                                                \
    }                                                                                                                  \
    [[maybe_unused]] static ::Orlavane::MetaData* const LF_META_CONCAT_(s_metaRecord, __COUNTER__) =                   \
        MetaOf<Type>::Record();

// Builds Type's record before program entry (inside namespace Orlavane, in one source file).
// registerMeta fills the record's components when the type is first used or at start-up.
#define LF_META_DEFINE(Type, name, registerMeta) LF_META_RECORD_(Type, sizeof(Type), false, name, registerMeta, nullptr)
// The same for a plain-data type: made as zero bytes, copied byte for byte, never destroyed.
#define LF_META_DEFINE_POD(Type, name, registerMeta)                                                                   \
    LF_META_RECORD_(Type, sizeof(Type), true, name, registerMeta, nullptr)
// The same for a meta-component kind.
#define LF_META_DEFINE_KIND(Type, name, registerMeta)                                                                  \
    LF_META_RECORD_(Type, sizeof(Type), false, name, registerMeta, ::Orlavane::AssignComponentId)

#define LF_META_EXTRA_(id, Type, name, plainData, registerMeta)                                                        \
    static ::Orlavane::MetaData* LF_META_CONCAT_(MetaExtraRecord, id)()                                                \
    {                                                                                                                  \
        static ::Orlavane::MetaData record(sizeof(Type), plainData, name, registerMeta, nullptr);                      \
        return &record;                                                                                                \
    }                                                                                                                  \
    [[maybe_unused]] static ::Orlavane::MetaData* const LF_META_CONCAT_(s_metaExtraRecord, id) =                       \
        LF_META_CONCAT_(MetaExtraRecord, id)();

// A further record of Type under another name, found only by that name (GetMetaData<Type> keeps
// giving the type's own record).
#define LF_META_DEFINE_EXTRA(Type, name, plainData, registerMeta)                                                      \
    LF_META_EXTRA_(__COUNTER__, Type, name, plainData, registerMeta)

// The byte offset of a member, also in classes with virtual functions.
#define LF_OFFSET_OF(Type, member)                                                                                     \
    ([]() constexpr {                                                                                                  \
        _Pragma("GCC diagnostic push")                                                                                 \
            _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return static_cast<::Orlavane::u32>(              \
                offsetof(Type, member));                                                                               \
        _Pragma("GCC diagnostic pop")                                                                                  \
    }())

namespace Orlavane {

// The core library's reflected types; their records are built beside their registrations.
LF_META_DECLARE(bool)
LF_META_DECLARE(i8)
LF_META_DECLARE(i16)
LF_META_DECLARE(i32)
LF_META_DECLARE(i64)
LF_META_DECLARE(u8)
LF_META_DECLARE(u16)
LF_META_DECLARE(u32)
LF_META_DECLARE(u64)
LF_META_DECLARE(float)
LF_META_DECLARE(double)
LF_META_DECLARE(void)
LF_META_DECLARE(MetaData)
LF_META_DECLARE(MetaData*)
LF_META_DECLARE(MetaTypeInfo)
LF_META_DECLARE(String)
LF_META_DECLARE(StringRange)
LF_META_DECLARE(StringBuilder)
LF_META_DECLARE(Array<String>)

using StringArray = Array<String>;

}
