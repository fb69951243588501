#include "MetaTestSupport.h"

#include "Meta/Components/MetaArray.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaHashMap.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaTypeOrder.h"
#include "Meta/Special/MetaSpecialProperty.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Special/MetaSpecialStringize.h"
#include "Meta/Variants/Variant.h"
#include "Meta/Variants/VariantFunction.h"

#include <string>
#include <vector>

namespace Orlavane {

// Types of this test only; their names are not in the program's numbering.
struct RegistryBase {
    int value = 0;
};
struct RegistryDerived {
    int value = 0;
};
struct RegistryHolder {
    int value = 0;
};

LF_META_DECLARE(RegistryBase)
LF_META_DECLARE(RegistryDerived)
LF_META_DECLARE(RegistryHolder)

namespace {

std::vector<std::string> g_registrationOrder;

void RegisterRegistryBase(MetaData*)
{
    g_registrationOrder.push_back("base");
}

void RegisterRegistryDerived(MetaData*)
{
    // A registration reaching another type runs that type's registration first.
    GetMetaData<RegistryBase>();
    g_registrationOrder.push_back("derived");
}

void RegisterNothing(MetaData*)
{
}

void RegisterConstruction(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<int>);
}

// A number component that counts its destructions.
class CountingNumber final : public MetaNumber {
public:
    explicit CountingNumber(int& destroyed) : m_destroyed(destroyed) {}
    ~CountingNumber() override { ++m_destroyed; }
    double ToDouble(const void*) override { return 0; }
    void FromDouble(void*, double) override {}

private:
    int& m_destroyed;
};

}

LF_META_DEFINE_POD(RegistryBase, "RegistryBase", RegisterRegistryBase)
LF_META_DEFINE_POD(RegistryDerived, "RegistryDerived", RegisterRegistryDerived)
LF_META_DEFINE_POD(RegistryHolder, "RegistryHolder", RegisterNothing)

namespace {

using MetaDataTest = MetaTest;

TEST_F(MetaDataTest, StartUpNumbersTheKindsAndListsThemInTheMetaDataComposite)
{
    EXPECT_TRUE(StartupErrors().empty()) << StartupErrors().front();
    struct Kind {
        MetaData* record;
        const char* name;
    };
    const Kind kinds[] = {
        {GetMetaData<MetaComponent>(), "MetaComponent"},
        {GetMetaData<MetaSpecialProperty>(), "MetaSpecialProperty - Do Not Use"},
        {GetMetaData<MetaHashMap>(), "MetaHashMap"},
        {GetMetaData<MetaArray>(), "MetaArray"},
        {GetMetaData<MetaInherited>(), "MetaInherited"},
        {GetMetaData<MetaNumber>(), "MetaNumber"},
        {GetMetaData<MetaSpecialSerialize>(), "MetaSpecialSerialize"},
        {GetMetaData<MetaNotPOD>(), "MetaNotPOD"},
        {GetMetaData<MetaComposite>(), "MetaComposite"},
        {GetMetaData<MetaSpecialStringize>(), "MetaSpecialStringize"},
        {GetMetaData<MetaClass>(), "MetaClass"},
        {GetMetaData<MetaHandleHolder>(), "MetaHandleHolder"},
    };
    MetaData* metaData = GetMetaData<MetaData>();
    EXPECT_EQ(metaData->ComponentCount(), 12u);
    const Array<MetaData*>& listed = metaData->GetComponent<MetaComposite>()->m_components;
    ASSERT_EQ(listed.Size(), 12u);
    for (std::size_t id = 0; id < 12; ++id) {
        EXPECT_EQ(kinds[id].record->ComponentId(), static_cast<i32>(id)) << kinds[id].name;
        EXPECT_EQ(listed[id], kinds[id].record) << kinds[id].name;
        EXPECT_STREQ(kinds[id].record->TypeName(), kinds[id].name);
        // The kind's own identity sits in slot 0 of its record.
        MetaComponent* identity = kinds[id].record->GetComponent<MetaComponent>();
        ASSERT_NE(identity, nullptr);
        EXPECT_EQ(identity->m_composite, metaData);
    }
    // The kinds answer their bound functions through reflection.
    MetaClass* composite = GetMetaData<MetaComposite>()->GetComponent<MetaClass>();
    const FuncMember* count = composite->GetFunction(composite->FindMember(StringRange("GetCompCount")));
    ASSERT_NE(count, nullptr);
    Variant result;
    count->function.Call1(result, RefVariant(metaData->GetComponent<MetaComposite>(), GetMetaData<MetaComposite>()));
    ASSERT_EQ(result.GetType(), GetMetaData<uint>());
    EXPECT_EQ(*result.Get<uint>(), 12u);
}

TEST_F(MetaDataTest, RecordsKeepTheProgramsNumberingWhateverTheLinkOrder)
{
    EXPECT_EQ(MetaTypeOrderCount(), 198u);
    EXPECT_EQ(GetMetaData<StringRange>()->Id(), 1);
    EXPECT_EQ(GetMetaData<String>()->Id(), 2);
    EXPECT_EQ(GetMetaData<i32>()->Id(), MetaTypeOrderIndex("int"));
    EXPECT_EQ(MetaTypeOrderIndex("AudioObject"), 196);
    // Types outside the numbering come after it.
    EXPECT_GE(GetMetaData<RegistryBase>()->Id(), 197);
    const Array<MetaData*>& all = MetaData::AllMetas();
    for (std::size_t i = 1; i < all.Size(); ++i)
        EXPECT_LT(all[i - 1]->Id(), all[i]->Id()) << all[i]->TypeName();
}

TEST_F(MetaDataTest, FindByNameMatchesWholeNamesExactly)
{
    EXPECT_EQ(MetaData::FindByName(StringRange("String")), GetMetaData<String>());
    EXPECT_EQ(MetaData::FindByName(StringRange("StringArray")), GetMetaData<StringArray>());
    // A second record of the same type under another name, with its own components.
    MetaData* alias = MetaData::FindByName(StringRange("Array<String>"));
    ASSERT_NE(alias, nullptr);
    EXPECT_NE(alias, GetMetaData<StringArray>());
    EXPECT_TRUE(alias->HasComponent<MetaArray>());
    EXPECT_EQ(m_errors.Count(), 0u);

    EXPECT_EQ(MetaData::FindByName(StringRange("Array< String >")), nullptr);
    EXPECT_EQ(MetaData::FindByName(StringRange("string")), nullptr);
    EXPECT_EQ(m_errors.Count("Could find no meta named 'Array< String >'"), 1u);
    EXPECT_EQ(m_errors.Count("Could find no meta named 'string'"), 1u);
}

TEST_F(MetaDataTest, FirstUseRunsARegistrationOnceWithItsDependenciesFirst)
{
    // Back to the state before any start-up.
    TearDownMeta();
    g_registrationOrder.clear();
    MetaData* derived = GetMetaData<RegistryDerived>();
    EXPECT_TRUE(derived->IsRegistered());
    EXPECT_TRUE(derived->IsInitialised());
    EXPECT_EQ(g_registrationOrder, (std::vector<std::string>{"base", "derived"}));
    GetMetaData<RegistryDerived>();
    GetMetaData<RegistryBase>();
    StartMeta();
    EXPECT_EQ(g_registrationOrder.size(), 2u);
    EXPECT_EQ(MetaData::FindByName(StringRange("RegistryDerived")), derived);
}

TEST_F(MetaDataTest, ComponentSlotsFollowTheKindsIds)
{
    MetaData* meta = GetMetaData<RegistryHolder>();
    // The record outlives the test and a later teardown deletes the component it keeps, which
    // counts then: the count must outlive the test too.
    static int destroyed;
    destroyed = 0;
    meta->Set(new CountingNumber(destroyed));
    EXPECT_TRUE(meta->HasComponent<MetaNumber>());
    EXPECT_FALSE(meta->HasComponent<MetaArray>());
    // An occupied slot's component is destroyed before the new one takes its place.
    CountingNumber* second = new CountingNumber(destroyed);
    meta->Set(second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(meta->GetComponent<MetaNumber>(), second);
    EXPECT_EQ(second->m_owner, meta);
    EXPECT_EQ(m_errors.Count(), 0u);

    EXPECT_EQ(meta->GetComponent<MetaArray>(), nullptr);
    EXPECT_EQ(m_errors.Count("This composite does not contain any type 'MetaArray'"), 1u);

    // A record that is no component kind has no slot: nothing is stored.
    m_errors.Clear();
    meta->Set(GetMetaData<i32>(), new CountingNumber(destroyed));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(meta->GetComponent<MetaNumber>(), second);
    EXPECT_EQ(m_errors.Count("Extraction index 4294967295 is out of bounds."), 1u);
}

TEST_F(MetaDataTest, FinalisationChecksThatPlainDataAndConstructionAgree)
{
    // Records of this test alone, outside the program's start-up.
    MetaData noConstruction(4, false, "NoConstruction", RegisterNothing, nullptr);
    MetaData falsePod(4, true, "FalsePod", RegisterConstruction, nullptr);
    for (MetaData* meta : {&noConstruction, &falsePod}) {
        meta->InitialiseOnUse();
        meta->FinalizeType();
    }
    EXPECT_EQ(m_errors.Count("Type NoConstruction must call REGISTER_POD(NoConstruction) at global scope or call "
                             "meta->Set(CreateMetaNotPod())"),
        1u);
    EXPECT_EQ(m_errors.Count("Type FalsePod thinks it is a POD, but reflection thinks that it is not!!!"), 1u);
    // A type is finalised once, however often it is reached.
    noConstruction.FinalizeType();
    EXPECT_EQ(m_errors.Count(), 2u);
    falsePod.Clear();
}

TEST_F(MetaDataTest, DestroyedRecordsLeaveTheRegistry)
{
    std::size_t count = MetaData::AllMetas().Size();
    {
        MetaData local(4, true, "LocalRecord", RegisterNothing, nullptr);
        local.InitialiseOnUse();
        EXPECT_EQ(MetaData::AllMetas().Size(), count + 1);
        EXPECT_EQ(MetaData::FindByName(StringRange("LocalRecord")), &local);
    }
    EXPECT_EQ(MetaData::AllMetas().Size(), count);
    EXPECT_EQ(MetaData::TryFindByName(StringRange("LocalRecord")), nullptr);
}

TEST_F(MetaDataTest, NewCopyCopiesPlainDataAndNonPlainValues)
{
    int number = 41;
    int* copy = static_cast<int*>(GetMetaData<i32>()->NewCopy(&number));
    EXPECT_EQ(*copy, 41);
    GetMetaData<i32>()->Delete(copy);

    String text = String::FromCString("shared");
    String* textCopy = static_cast<String*>(GetMetaData<String>()->NewCopy(&text));
    EXPECT_EQ(textCopy->Node(), text.Node());
    GetMetaData<String>()->Delete(textCopy);

    EXPECT_EQ(GetMetaData<MetaData>()->New(), nullptr);
    EXPECT_EQ(m_errors.Count("Cannot new uinstantiable class 'MetaData"), 1u);
}

TEST_F(MetaDataTest, MetaDataAnswersItsBoundFunctions)
{
    MetaData* meta = GetMetaData<MetaData>();
    MetaClass* metaClass = meta->GetComponent<MetaClass>();
    RefVariant self(GetMetaData<String>(), meta);
    struct Case {
        const char* function;
        MetaData* type;
    };
    const Case cases[] = {
        {"GetTypeInfo", GetMetaData<MetaTypeInfo>()},
        {"GetTypeName", GetMetaData<String>()},
        {"GetSize", GetMetaData<uint>()},
        {"GetID", GetMetaData<u16>()},
        {"GetMaxStringEstimate", GetMetaData<uint>()},
        {"IsImmortal", GetMetaData<bool>()},
    };
    for (const Case& c : cases) {
        const FuncMember* function = metaClass->GetFunction(metaClass->FindMember(StringRange(c.function)));
        ASSERT_NE(function, nullptr) << c.function;
        Variant result;
        function->function.Call1(result, self);
        EXPECT_EQ(result.GetType(), c.type) << c.function;
    }
    Variant name;
    metaClass->GetFunction(metaClass->FindMember(StringRange("GetTypeName")))->function.Call1(name, self);
    EXPECT_STREQ(name.Get<String>()->CStr(), "String");
    Variant info;
    metaClass->GetFunction(metaClass->FindMember(StringRange("GetTypeInfo")))->function.Call1(info, self);
    EXPECT_EQ(*info.Get<MetaTypeInfo>(), MetaTypeInfo::notBinarySerializeable);
    EXPECT_EQ(m_errors.Count(), 0u);

    // Called from data without the record, each reads as an empty record instead of crashing.
    for (const Case& c : cases) {
        Variant result;
        metaClass->GetFunction(metaClass->FindMember(StringRange(c.function)))->function.Call0(result);
        EXPECT_EQ(result.GetType(), c.type) << c.function;
    }
    Variant emptyName;
    metaClass->GetFunction(metaClass->FindMember(StringRange("GetTypeName")))->function.Call0(emptyName);
    EXPECT_STREQ(emptyName.Get<String>()->CStr(), "");
}

TEST_F(MetaDataTest, TeardownForgetsEveryRecordAndALaterStartUpRebuildsThem)
{
    MetaData* string = GetMetaData<String>();
    TearDownMeta();
    for (MetaData* meta : MetaData::AllMetas()) {
        EXPECT_TRUE(meta->Name().Empty()) << meta->TypeName();
        EXPECT_FALSE(meta->IsRegistered()) << meta->TypeName();
    }
    EXPECT_EQ(MetaData::TryFindByName(StringRange("String")), nullptr);
    EXPECT_TRUE(MetaData::RegisteredMetas().Empty());

    StartMeta();
    EXPECT_EQ(m_errors.Count(), 0u);
    EXPECT_EQ(MetaData::FindByName(StringRange("String")), string);
    EXPECT_TRUE(string->HasComponent<MetaNotPOD>());
    EXPECT_EQ(GetMetaData<MetaClass>()->ComponentId(), 10);
    EXPECT_EQ(GetMetaData<MetaData>()->ComponentCount(), 12u);
}

}

}
