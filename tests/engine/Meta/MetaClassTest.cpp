#include "MetaTestSupport.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"

#include <string>

namespace Orlavane {

class Gadget {
public:
    int m_count = 4;
    float m_scale = 1.5f;

    float GetWidth() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    int Twice(int value) { return value * 2; }

private:
    float m_width = 2.0f;
};

LF_META_DECLARE(Gadget)

namespace {

void RegisterGadget(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Gadget>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, Gadget, m_count, 0);
    LF_META_ADD_MEMBER(metaClass, Gadget, m_scale, 1);
    metaClass->AddGetSet(String::FromLiteral("Width"), GetMetaData<float>(), 0,
        VariantFunction::FromMethod<&Gadget::GetWidth>(), VariantFunction::FromMethod<&Gadget::SetWidth>());
    metaClass->AddFunction(String::FromLiteral("Twice"), VariantFunction::FromMethod<&Gadget::Twice>());
    meta->Set(metaClass);
}

}

LF_META_DEFINE(Gadget, "Gadget", RegisterGadget)

namespace {

using MetaClassTest = MetaTest;

TEST_F(MetaClassTest, FieldNamesLoseAPrefixEndingInAnUnderscore)
{
    struct Case {
        const char* registered;
        const char* stored;
    };
    const Case cases[] = {
        {"m_protoBase", "protoBase"},
        {"x_y", "y"},
        {"_ab", "_ab"},
        {"plain", "plain"},
        {"a", "a"},
        {"m_", ""},
    };
    MetaClass metaClass;
    for (const Case& c : cases)
        metaClass.AddMember(String::FromCString(c.registered), GetMetaData<i32>(), 0, 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_STREQ(metaClass.m_rawMembers[i].name.CStr(), cases[i].stored) << cases[i].registered;
        EXPECT_EQ(metaClass.m_rawMembers[i].flags, 3u);
        EXPECT_EQ(metaClass.FindMember(StringRange(cases[i].stored)).kind, MemberKind::raw) << cases[i].registered;
    }
    EXPECT_EQ(metaClass.FindMember(StringRange("m_protoBase")), MemberId::Absent());
}

TEST_F(MetaClassTest, PropertiesAreStoredLowerCasedAndFoundAsRegistered)
{
    MetaClass* metaClass = GetMetaData<Gadget>()->GetComponent<MetaClass>();
    ASSERT_EQ(metaClass->m_getSetMembers.Size(), 1u);
    EXPECT_STREQ(metaClass->m_getSetMembers[0].name.CStr(), "width");
    EXPECT_EQ(metaClass->FindMember(StringRange("Width")), (MemberId{0, MemberKind::getset}));
    MemberId absent = metaClass->FindMember(StringRange("width"));
    EXPECT_EQ(absent.index, 255);
    EXPECT_EQ(static_cast<int>(absent.kind), 5);

    MetaClass empty;
    empty.AddGetSet(String(), GetMetaData<float>(), 0, VariantFunction(), VariantFunction());
    EXPECT_EQ(m_errors.Count("Index out of bounds!"), 1u);
    EXPECT_TRUE(empty.m_getSetMembers.Empty());
}

TEST_F(MetaClassTest, ALaterNameWinsTheMapButBothRecordsStay)
{
    MetaClass metaClass;
    metaClass.AddMember(String::FromLiteral("m_value"), GetMetaData<i32>(), 0, 0);
    metaClass.AddMember(String::FromLiteral("p_value"), GetMetaData<float>(), 4, 0);
    EXPECT_EQ(metaClass.m_rawMembers.Size(), 2u);
    EXPECT_EQ(metaClass.FindMember(StringRange("value")), (MemberId{1, MemberKind::raw}));
}

TEST_F(MetaClassTest, MembersAreReadAndWrittenByIdWithConversion)
{
    MetaClass* metaClass = GetMetaData<Gadget>()->GetComponent<MetaClass>();
    Gadget gadget;
    MemberId count = metaClass->FindMember(StringRange("count"));
    MemberId width = metaClass->FindMember(StringRange("Width"));

    Variant value;
    metaClass->GetMemberValue(count, &gadget, value);
    EXPECT_EQ(*value.Get<i32>(), 4);
    metaClass->GetMemberValue(width, &gadget, value);
    EXPECT_EQ(*value.Get<float>(), 2.0f);

    // A field converts what it is given; a property's setter receives it.
    float number = 9.75f;
    metaClass->SetMemberValue(&gadget, RefVariant::Of(number), count);
    EXPECT_EQ(gadget.m_count, 9);
    metaClass->SetMemberValue(&gadget, RefVariant::Of(number), width);
    EXPECT_EQ(gadget.GetWidth(), 9.75f);
    String text = String::FromCString("0.25");
    metaClass->SetMemberValue(&gadget, RefVariant::Of(text), metaClass->FindMember(StringRange("scale")));
    EXPECT_EQ(gadget.m_scale, 0.25f);

    const FuncMember* twice = metaClass->GetFunction(metaClass->FindMember(StringRange("Twice")));
    ASSERT_NE(twice, nullptr);
    int argument = 21;
    Variant result;
    twice->function.Call2(result, RefVariant::Of(gadget), RefVariant::Of(argument));
    EXPECT_EQ(*result.Get<i32>(), 42);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(MetaClassTest, IdsOfTheWrongKindOrBeyondTheTableReport)
{
    MetaClass* metaClass = GetMetaData<Gadget>()->GetComponent<MetaClass>();
    Gadget gadget;
    MemberId count = metaClass->FindMember(StringRange("count"));
    EXPECT_EQ(metaClass->GetFunction(count), nullptr);
    EXPECT_EQ(m_errors.Count("Expected member id to type 'func' got one of type 'raw'"), 1u);

    EXPECT_EQ(metaClass->GetRawMemberRef(MemberId{0, MemberKind::func}, &gadget).m_type, nullptr);
    EXPECT_EQ(m_errors.Count("Expected member id to type 'raw' got one of type 'func'"), 1u);

    int number = 1;
    metaClass->SetMemberValue(&gadget, RefVariant::Of(number), MemberId{7, MemberKind::raw});
    Variant value;
    metaClass->GetMemberValue(MemberId{7, MemberKind::getset}, &gadget, value);
    EXPECT_TRUE(value.Empty());
    EXPECT_EQ(m_errors.Count("Extraction index 7 out of bounds."), 2u);
}

}

// Member ids carry a one-byte index and 255 means "absent": each table stops at 255 records, and
// what does not fit is reported and left out rather than given an index that wraps onto another.
TEST_F(MetaClassTest, ATableOfOneKindHoldsAtMost255Members)
{
    struct Case {
        const char* kind;
        MemberKind id;
        void (*add)(MetaClass&, const String&);
        std::size_t (*size)(const MetaClass&);
    };
    const Case cases[] = {
        {"raw", MemberKind::raw, [](MetaClass& c, const String& n) { c.AddMember(n, GetMetaData<i32>(), 0, 0); },
            [](const MetaClass& c) { return c.m_rawMembers.Size(); }},
        {"getset", MemberKind::getset,
            [](MetaClass& c, const String& n) {
                c.AddGetSet(n, GetMetaData<float>(), 0, VariantFunction::FromMethod<&Gadget::GetWidth>(),
                    VariantFunction::FromMethod<&Gadget::SetWidth>());
            },
            [](const MetaClass& c) { return c.m_getSetMembers.Size(); }},
        {"func", MemberKind::func,
            [](MetaClass& c, const String& n) { c.AddFunction(n, VariantFunction::FromMethod<&Gadget::Twice>()); },
            [](const MetaClass& c) { return c.m_functions.Size(); }},
        {"staticFunc", MemberKind::staticFunc,
            [](MetaClass& c, const String& n) { c.AddStaticFunction(n, VariantFunction()); },
            [](const MetaClass& c) { return c.m_staticFunctions.Size(); }},
        {"constant", MemberKind::constant, [](MetaClass& c, const String& n) { c.AddConstant(n, Variant()); },
            [](const MetaClass& c) { return c.m_constants.Size(); }},
    };
    auto name = [](std::size_t i) { return String::FromCString(("n" + std::to_string(i)).c_str()); };
    for (const Case& c : cases) {
        m_errors.Clear();
        MetaClass metaClass;
        for (std::size_t i = 0; i < 257; ++i)
            c.add(metaClass, name(i));
        EXPECT_EQ(c.size(metaClass), 255u) << c.kind;
        EXPECT_EQ(metaClass.FindMember(StringRange("n254")), (MemberId{254, c.id})) << c.kind;
        EXPECT_EQ(metaClass.FindMember(StringRange("n255")), MemberId::Absent()) << c.kind;
        EXPECT_EQ(metaClass.FindMember(StringRange("n0")), (MemberId{0, c.id})) << c.kind;
        ASSERT_EQ(m_errors.Count(), 2u) << c.kind;
        EXPECT_NE(m_errors.Errors()[0].find(
                      std::string("A class holds at most 255 ") + c.kind + " members; 'n255' is left out."),
            std::string::npos)
            << m_errors.Errors()[0];
    }
}

TEST_F(MetaClassTest, InheritedMembersPastTheLimitAreLeftOutWithoutTheirNames)
{
    MetaClass base;
    for (int i = 0; i < 20; ++i)
        base.AddMember(String::FromCString(("b" + std::to_string(i)).c_str()), GetMetaData<i32>(), 4 * i, 0);
    MetaClass derived;
    for (int i = 0; i < 250; ++i)
        derived.AddMember(String::FromCString(("d" + std::to_string(i)).c_str()), GetMetaData<i32>(), 0, 0);
    MergeInheritedMembers(derived, base, 100);

    EXPECT_EQ(derived.m_rawMembers.Size(), 255u);
    EXPECT_EQ(m_errors.Count("A class holds at most 255 raw members; 'b5' is left out."), 1u);
    EXPECT_EQ(m_errors.Count(), 1u);
    MemberId last = derived.FindMember(StringRange("b4"));
    EXPECT_EQ(last, (MemberId{254, MemberKind::raw}));
    int values[300] = {};
    values[(100 + 16) / 4] = 7;
    Variant value;
    derived.GetMemberValue(last, values, value);
    EXPECT_EQ(*value.Get<i32>(), 7);
    for (const char* leftOut : {"b5", "b19"})
        EXPECT_EQ(derived.FindMember(StringRange(leftOut)), MemberId::Absent()) << leftOut;
    EXPECT_EQ(derived.FindMember(StringRange("d0")), (MemberId{0, MemberKind::raw}));
}


}
