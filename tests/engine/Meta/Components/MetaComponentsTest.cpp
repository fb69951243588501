#include "../MetaTestSupport.h"

#include "Containers/HashMap.h"
#include "Meta/Components/HashMapMeta.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"

#include <vector>

namespace Orlavane {

// A base with its own base, each at a non-zero offset inside the type derived from it.
struct InheritX {
    double x = 0;
};
struct InheritY {
    double y = 0;
};
struct InheritBase : InheritX, InheritY {
    int first = 1;
    int second = 2;
};
struct InheritZ {
    double z = 0;
};
struct InheritDerived : InheritZ, InheritBase {
    int own = 3;
};

// A composite, a component type of it, a type refining that component, and a type whose objects
// carry handles.
struct TestComposite {
    int unused = 0;
};
struct TestPart {
    int unused = 0;
};
struct TestRefinedPart : TestPart {
    int more = 0;
};
struct HandledObject {
    int payload = 0;
    u32 handleId = 0;
    u16 handleIndex = 0;
};
struct HandledDerived : InheritZ, HandledObject {};

class Uninstantiable {
public:
    virtual ~Uninstantiable() = default;
};
class Uncopyable {
public:
    virtual ~Uncopyable() = default;
};

using TestMap = HashMap<String, int>;

LF_META_DECLARE(InheritX)
LF_META_DECLARE(InheritY)
LF_META_DECLARE(InheritZ)
LF_META_DECLARE(InheritBase)
LF_META_DECLARE(InheritDerived)
LF_META_DECLARE(TestComposite)
LF_META_DECLARE(TestPart)
LF_META_DECLARE(TestRefinedPart)
LF_META_DECLARE(HandledObject)
LF_META_DECLARE(HandledDerived)
LF_META_DECLARE(Uninstantiable)
LF_META_DECLARE(Uncopyable)
LF_META_DECLARE(TestMap)

namespace {

void RegisterNothing(MetaData*)
{
}

void RegisterInheritBase(MetaData* meta)
{
    CreateMetaInheritable<InheritBase, InheritX>(meta);
    CreateMetaInheritable<InheritBase, InheritY>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, InheritBase, first, 0);
    LF_META_ADD_MEMBER(metaClass, InheritBase, second, 1);
    meta->Set(metaClass);
}

void RegisterInheritDerived(MetaData* meta)
{
    CreateMetaInheritable<InheritDerived, InheritBase>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, InheritDerived, own, 0);
    meta->Set(metaClass);
}

void RegisterTestComposite(MetaData* meta)
{
    meta->Set(new MetaComposite);
}

void RegisterTestPart(MetaData* meta)
{
    CreateMetaComponent(meta, GetMetaData<TestComposite>());
}

void RegisterTestRefinedPart(MetaData* meta)
{
    CreateMetaInheritable<TestRefinedPart, TestPart>(meta);
}

void RegisterHandledObject(MetaData* meta)
{
    meta->Set(new MetaHandleHolder(LF_OFFSET_OF(HandledObject, handleId)));
}

void RegisterHandledDerived(MetaData* meta)
{
    CreateMetaInheritable<HandledDerived, HandledObject>(meta);
}

void RegisterUninstantiable(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<Uninstantiable>);
}

void RegisterUncopyable(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<Uncopyable>);
}

}

LF_META_DEFINE_POD(InheritX, "InheritX", RegisterNothing)
LF_META_DEFINE_POD(InheritY, "InheritY", RegisterNothing)
LF_META_DEFINE_POD(InheritZ, "InheritZ", RegisterNothing)
LF_META_DEFINE_POD(InheritBase, "InheritBase", RegisterInheritBase)
LF_META_DEFINE_POD(InheritDerived, "InheritDerived", RegisterInheritDerived)
LF_META_DEFINE_POD(TestComposite, "TestComposite", RegisterTestComposite)
LF_META_DEFINE_POD(TestPart, "TestPart", RegisterTestPart)
LF_META_DEFINE_POD(TestRefinedPart, "TestRefinedPart", RegisterTestRefinedPart)
LF_META_DEFINE_POD(HandledObject, "HandledObject", RegisterHandledObject)
LF_META_DEFINE_POD(HandledDerived, "HandledDerived", RegisterHandledDerived)
LF_META_DEFINE(Uninstantiable, "Uninstantiable", RegisterUninstantiable)
LF_META_DEFINE(Uncopyable, "Uncopyable", RegisterUncopyable)
LF_META_DEFINE(TestMap, "TestMap", (RegisterHashMapMeta<String, int>))

namespace {

using MetaComponentsTest = MetaTest;

TEST_F(MetaComponentsTest, IndirectBasesAreMergedAtTheSumOfTheirOffsets)
{
    InheritDerived object;
    MetaInherited* inherited = GetMetaData<InheritDerived>()->GetComponent<MetaInherited>();
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->m_bases.Count(), 3u);
    struct Case {
        MetaData* base;
        void* expected;
    };
    const Case cases[] = {
        {GetMetaData<InheritDerived>(), &object},
        {GetMetaData<InheritBase>(), static_cast<InheritBase*>(&object)},
        {GetMetaData<InheritX>(), static_cast<InheritX*>(&object)},
        {GetMetaData<InheritY>(), static_cast<InheritY*>(&object)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inherited->GetBasePointer(&object, c.base), c.expected) << c.base->TypeName();
    EXPECT_NE(static_cast<void*>(static_cast<InheritY*>(&object)), static_cast<void*>(&object));
    EXPECT_EQ(m_errors.Count(), 0u);

    EXPECT_EQ(inherited->GetBasePointer(&object, GetMetaData<InheritZ>()), nullptr);
    EXPECT_EQ(m_errors.Count("'InheritZ' is not a parent of 'InheritDerived'"), 1u);
}

TEST_F(MetaComponentsTest, ADerivedTypeListsItsOwnMembersFirstThenItsBasesAtTheirOffsets)
{
    MetaClass* metaClass = GetMetaData<InheritDerived>()->GetComponent<MetaClass>();
    ASSERT_EQ(metaClass->m_rawMembers.Size(), 3u);
    EXPECT_STREQ(metaClass->m_rawMembers[0].name.CStr(), "own");
    EXPECT_STREQ(metaClass->m_rawMembers[1].name.CStr(), "first");
    EXPECT_STREQ(metaClass->m_rawMembers[2].name.CStr(), "second");
    EXPECT_EQ(metaClass->m_rawMembers[2].reload, 1u);

    InheritDerived object;
    object.second = 77;
    MemberId id = metaClass->FindMember(StringRange("second"));
    EXPECT_EQ(id, (MemberId{2, MemberKind::raw}));
    RefVariant field = metaClass->GetRawMemberRef(id, &object);
    EXPECT_EQ(field.m_data, &object.second);
    EXPECT_EQ(*field.As<i32>(), 77);
}

TEST_F(MetaComponentsTest, ARefinedComponentAnswersToItsBasesIdentity)
{
    MetaData* part = GetMetaData<TestPart>();
    MetaData* refined = GetMetaData<TestRefinedPart>();
    MetaData* composite = GetMetaData<TestComposite>();
    EXPECT_EQ(part->ComponentId(), 0);
    EXPECT_EQ(refined->ComponentId(), part->ComponentId());
    EXPECT_EQ(composite->ComponentCount(), 1u);
    MetaComponent* identity = part->GetComponent<MetaComponent>();
    EXPECT_EQ(identity->m_derivedTypes.Size(), 1u);
    EXPECT_EQ(identity->m_derivedTypes[0], refined);
    const Array<MetaData*>& listed = composite->GetComponent<MetaComposite>()->m_components;
    ASSERT_EQ(listed.Size(), 1u);
    EXPECT_EQ(listed[0], part);
}

TEST_F(MetaComponentsTest, HandleTablesHandOutSlotsFromTheTopAndReuseReleasedOnes)
{
    MetaHandleHolder holder(LF_OFFSET_OF(HandledObject, handleId));
    HandledObject objects[17];
    holder.Acquire(&objects[0]);
    holder.Acquire(&objects[1]);
    EXPECT_EQ(holder.SlotCount(), 15u);
    EXPECT_EQ(objects[0].handleId, 1u);
    EXPECT_EQ(objects[0].handleIndex, 14u);
    EXPECT_EQ(objects[1].handleId, 2u);
    EXPECT_EQ(objects[1].handleIndex, 13u);
    EXPECT_EQ(holder.Get(2, 13), &objects[1]);

    holder.Release(&objects[1]);
    EXPECT_EQ(objects[1].handleId, 0xFFFFFFFFu);
    EXPECT_EQ(objects[1].handleIndex, 0xFFFF);
    EXPECT_EQ(holder.Get(2, 13), nullptr);
    // Releasing a free slot again leaves the free list as it is.
    const MetaHandleHolder::Slot* head = holder.FreeList();
    objects[1].handleIndex = 13;
    holder.Release(&objects[1]);
    EXPECT_EQ(holder.FreeList(), head);

    // The released slot is the next one taken, with a new id.
    holder.Acquire(&objects[2]);
    EXPECT_EQ(objects[2].handleIndex, 13u);
    EXPECT_EQ(objects[2].handleId, 3u);

    // A full table grows to 15 * 3 / 2 + 15 slots; used slots keep their places, the new ones
    // are handed out from the highest down.
    for (int i = 3; i < 17; ++i)
        holder.Acquire(&objects[i]);
    EXPECT_EQ(objects[15].handleIndex, 0u);
    EXPECT_EQ(holder.SlotCount(), 37u);
    EXPECT_EQ(objects[16].handleIndex, 36u);
    EXPECT_EQ(holder.Get(objects[0].handleId, 14), &objects[0]);

    std::vector<void*> visited;
    VariantFunction visit = VariantFunction::BindLambda([&visited](const RefVariant& object) {
        EXPECT_EQ(object.m_type, GetMetaData<void>());
        visited.push_back(object.m_data);
    });
    holder.ForEach(visit);
    ASSERT_EQ(visited.size(), 16u);
    EXPECT_EQ(visited.front(), &objects[15]);
    EXPECT_EQ(visited.back(), &objects[16]);
}

TEST_F(MetaComponentsTest, ADerivedTypeGetsItsOwnHandleTableAtTheShiftedOffset)
{
    MetaHandleHolder* base = GetMetaData<HandledObject>()->GetComponent<MetaHandleHolder>();
    MetaHandleHolder* derived = GetMetaData<HandledDerived>()->GetComponent<MetaHandleHolder>();
    ASSERT_NE(derived, nullptr);
    EXPECT_NE(derived, base);
    EXPECT_EQ(derived->m_baseHolder, base);
    HandledDerived object;
    derived->Acquire(&object);
    EXPECT_EQ(object.handleId, 1u);
    EXPECT_EQ(object.handleIndex, 14u);
}

TEST_F(MetaComponentsTest, RefusedConstructionReportsAndDoesNothing)
{
    MetaData* uninstantiable = GetMetaData<Uninstantiable>();
    MetaData* uncopyable = GetMetaData<Uncopyable>();
    EXPECT_EQ(uninstantiable->New(), nullptr);
    EXPECT_EQ(m_errors.Count("Cannot new uinstantiable class 'Uninstantiable"), 1u);
    alignas(16) unsigned char storage[sizeof(Uncopyable)];
    uninstantiable->Construct(storage);
    EXPECT_EQ(m_errors.Count("Cannot construct uninstantiable class 'Uninstantiable"), 1u);

    void* made = uncopyable->New();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(uncopyable->NewCopy(made), nullptr);
    EXPECT_EQ(m_errors.Count("Cannot copy class 'Uncopyable"), 1u);
    uncopyable->Delete(made);
}

TEST_F(MetaComponentsTest, ArrayAndMapDescriptionsConvertWhatTheyAreGiven)
{
    MetaArray* array = GetMetaData<StringArray>()->GetComponent<MetaArray>();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->m_elementType, GetMetaData<String>());
    StringArray strings;
    String text = String::FromCString("first");
    int number = 12;
    array->PushBack(&strings, RefVariant::Of(text));
    array->PushBack(&strings, RefVariant::Of(number));
    ASSERT_EQ(array->Size(&strings), 2u);
    EXPECT_STREQ(strings[0].CStr(), "first");
    EXPECT_STREQ(strings[1].CStr(), "12");
    std::vector<std::string> visited;
    array->ForEach(
        &strings, [&visited](const RefVariant& element) { visited.push_back(element.As<String>()->CStr()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"first", "12"}));
    array->Resize(&strings, 5);
    EXPECT_EQ(strings.Size(), 5u);
    array->Clear(&strings);
    EXPECT_TRUE(strings.Empty());

    MetaHashMap* map = GetMetaData<TestMap>()->GetComponent<MetaHashMap>();
    TestMap values;
    String key = String::FromCString("key");
    float value = 3.75f;
    map->Insert(&values, RefVariant::Of(key), RefVariant::Of(value));
    value = 5.0f;
    map->Insert(&values, RefVariant::Of(key), RefVariant::Of(value));
    EXPECT_EQ(map->Size(&values), 1u);
    EXPECT_EQ(values.Get(key), 5);
    int entries = 0;
    map->ForEach(&values, [&entries](const RefVariant& k, const RefVariant& v) {
        EXPECT_STREQ(k.As<String>()->CStr(), "key");
        EXPECT_EQ(*v.As<i32>(), 5);
        ++entries;
    });
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(m_errors.Count(), 0u);
}

}

}
