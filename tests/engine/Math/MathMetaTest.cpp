#include "../Meta/MetaTestSupport.h"

#include "Containers/StringBuilder.h"
#include "Math/IVector2.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/RGBA.h"
#include "Math/Vector.h"
#include "Meta/MetaClass.h"
#include "Meta/Special/MetaSpecialProperty.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Variants/Variant.h"
#include "Meta/Variants/VariantFunction.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include <string>
#include <vector>

namespace Orlavane {
namespace {

using MathMetaTest = MetaTest;

struct Field {
    const char* name;
    MetaData* type;
    u32 offset;
};

struct TypeCase {
    const char* name;
    MetaData* record;
    std::vector<Field> fields;
    bool specialProperty;
};

std::vector<TypeCase> MathTypes()
{
    MetaData* f = GetMetaData<float>();
    MetaData* v = GetMetaData<Vector>();
    MetaData* u = GetMetaData<u8>();
    MetaData* i = GetMetaData<i32>();
    return {
        {"IVector2", GetMetaData<IVector2>(), {{"x", i, 0}, {"y", i, 4}}, false},
        {"Vector", v, {{"x", f, 0}, {"y", f, 4}, {"z", f, 8}, {"w", f, 12}}, true},
        {"Quaternion", GetMetaData<Quaternion>(), {{"x", f, 0}, {"y", f, 4}, {"z", f, 8}, {"w", f, 12}}, true},
        // Fields named "m_" + something are stored without the prefix.
        {"Matrix", GetMetaData<Matrix>(), {{"0", v, 0}, {"1", v, 16}, {"2", v, 32}, {"3", v, 48}}, true},
        {"RGBA", GetMetaData<RGBA>(), {{"a", u, 3}, {"r", u, 2}, {"g", u, 1}, {"b", u, 0}}, true},
    };
}

TEST_F(MathMetaTest, TypesAreFoundByNameWithTheirFieldsInOrder)
{
    EXPECT_TRUE(StartupErrors().empty()) << StartupErrors().front();
    for (const TypeCase& type : MathTypes()) {
        SCOPED_TRACE(type.name);
        MetaData* found = MetaData::FindByName(StringRange(type.name));
        ASSERT_EQ(found, type.record);
        EXPECT_TRUE(found->IsPlainData());
        EXPECT_TRUE(found->HasComponent<MetaSpecialSerialize>());
        EXPECT_EQ(found->HasComponent<MetaSpecialProperty>(), type.specialProperty);

        const MetaClass* metaClass = found->GetComponent<MetaClass>();
        ASSERT_NE(metaClass, nullptr);
        ASSERT_EQ(metaClass->m_rawMembers.Size(), type.fields.size());
        for (std::size_t at = 0; at < type.fields.size(); ++at) {
            const RawMember& member = metaClass->m_rawMembers[at];
            EXPECT_STREQ(member.name.CStr(), type.fields[at].name);
            EXPECT_EQ(member.type, type.fields[at].type);
            EXPECT_EQ(member.offset, type.fields[at].offset);
            EXPECT_EQ(metaClass->FindMember(StringRange(type.fields[at].name)).index, at);
        }
    }
    EXPECT_TRUE(m_errors.Errors().empty());
}

TEST_F(MathMetaTest, FieldsAreReachedByName)
{
    RGBA colour(0xFF010203u);
    const MetaClass* rgba = GetMetaData<RGBA>()->GetComponent<MetaClass>();
    EXPECT_EQ(*rgba->GetRawMemberRef(rgba->FindMember(StringRange("a")), &colour).As<u8>(), 0xFF);
    EXPECT_EQ(*rgba->GetRawMemberRef(rgba->FindMember(StringRange("b")), &colour).As<u8>(), 0x03);

    Matrix m = Matrix::Identity();
    m.m_3 = Vector(1, 2, 3, 1);
    const MetaClass* matrix = GetMetaData<Matrix>()->GetComponent<MetaClass>();
    EXPECT_EQ(*matrix->GetRawMemberRef(matrix->FindMember(StringRange("3")), &m).As<Vector>(), Vector(1, 2, 3, 1));

    // Writing a field converts the value to its type.
    Vector position;
    const MetaClass* vector = GetMetaData<Vector>()->GetComponent<MetaClass>();
    int seven = 7;
    vector->SetMemberValue(&position, RefVariant::Of(seven), vector->FindMember(StringRange("z")));
    EXPECT_EQ(position, Vector(0, 0, 7, 0));
    EXPECT_TRUE(m_errors.Errors().empty());
}

TEST_F(MathMetaTest, SmallTypesTravelInsideAVariant)
{
    EXPECT_TRUE(GetMetaData<Vector>()->FitsInline());
    EXPECT_TRUE(GetMetaData<Quaternion>()->FitsInline());
    EXPECT_TRUE(GetMetaData<RGBA>()->FitsInline());
    EXPECT_TRUE(GetMetaData<IVector2>()->FitsInline());
    EXPECT_FALSE(GetMetaData<Matrix>()->FitsInline());

    const Variant vector = Variant::Of(Vector(1, 2, 3, 4));
    EXPECT_EQ(*vector.Get<Vector>(), Vector(1, 2, 3, 4));
    Matrix rotation = Matrix::RotationAxis(Vector(0, 0, 1, 0), 0.5f);
    Variant matrix = Variant::Of(rotation);
    const Variant copy = matrix;
    matrix.Get<Matrix>()->m_0 = Vector::s_zero;
    EXPECT_EQ(*copy.Get<Matrix>(), rotation);
}

template <typename T>
std::string OneLine(const T& value)
{
    StringBuilder builder;
    GetMetaData<T>()->ToString(&value, builder);
    return builder.CStr();
}

template <typename T>
T FromOneLine(const std::string& text)
{
    T value;
    StringRange cursor(text.c_str());
    GetMetaData<T>()->FromString(&value, cursor);
    return value;
}

TEST_F(MathMetaTest, OneLineTextFormsRoundTrip)
{
    const Matrix m(Vector(1, 0, 0, 0), Vector(0, 0.5f, 0, 0), Vector(0, 0, -2, 0), Vector(7, 8, 9, 1));
    RGBA colour;
    colour.a = 255;
    colour.r = 1;
    colour.g = 2;
    colour.b = 3;

    EXPECT_EQ(OneLine(Vector(1, 2.5f, -3, 0)), "( 1, 2.5, -3, 0 )");
    EXPECT_EQ(OneLine(Quaternion(0, 0, 0.5f, 1)), "( 0, 0, 0.5, 1 )");
    EXPECT_EQ(OneLine(IVector2(1280, -720)), "( 1280, -720 )");
    EXPECT_EQ(OneLine(colour), "( 255, 1, 2, 3 )"); // a, r, g, b
    EXPECT_EQ(OneLine(m), "( ( 1, 0, 0, 0 ), ( 0, 0.5, 0, 0 ), ( 0, 0, -2, 0 ), ( 7, 8, 9, 1 ) )");

    EXPECT_EQ(FromOneLine<Vector>("( 1, 2.5, -3, 0 )"), Vector(1, 2.5f, -3, 0));
    const Quaternion q = FromOneLine<Quaternion>("( 0, 0, 0.5, 1 )");
    EXPECT_EQ(Vector(q.x, q.y, q.z, q.w), Vector(0, 0, 0.5f, 1));
    EXPECT_EQ(FromOneLine<IVector2>("( 1280, -720 )"), IVector2(1280, -720));
    EXPECT_EQ(FromOneLine<RGBA>("( 255, 1, 2, 3 )"), colour);
    EXPECT_EQ(FromOneLine<Matrix>(OneLine(m)), m);
    EXPECT_TRUE(m_errors.Errors().empty()) << m_errors.Errors().front();
}

// Data files hold these values as single leaves in their one-line form.
TEST_F(MathMetaTest, DataFilesHoldValuesAsOneLeaf)
{
    Vector position(1, 2, 3, 1);
    JSONOutput output;
    GetMetaData<Vector>()->Serialize(output, &position, StringRange("position"));
    const std::string text(output.Text().View());
    EXPECT_NE(text.find("position = ( 1, 2, 3, 1 )"), std::string::npos) << text;

    Matrix rotation;
    JSONInput input{StringRange("rotation = ( ( 0, 1, 0, 0 ), ( -1, 0, 0, 0 ), ( 0, 0, 1, 0 ), ( 0, 0, 0, 1 ) )")};
    ASSERT_TRUE(GetMetaData<Matrix>()->Serialize(input, &rotation, StringRange("rotation")));
    EXPECT_EQ(rotation, Matrix(Vector(0, 1, 0, 0), Vector(-1, 0, 0, 0), Vector(0, 0, 1, 0), Vector::s_unitW));
    EXPECT_TRUE(m_errors.Errors().empty()) << m_errors.Errors().front();
}

// Calls the vector's static function of that name with the operands in slots 0 and 1.
Variant CallStatic(const char* name, std::vector<RefVariant> operands)
{
    const MetaClass* metaClass = GetMetaData<Vector>()->GetComponent<MetaClass>();
    const MemberId id = metaClass->FindMember(StringRange(name));
    EXPECT_EQ(id.kind, MemberKind::staticFunc) << name;
    Variant result;
    const VariantFunction& function = metaClass->m_staticFunctions[id.index].function;
    if (operands.size() == 2) {
        function.Call2(result, operands[0], operands[1]);
    } else {
        function.Call1(result, operands[0]);
    }
    return result;
}

TEST_F(MathMetaTest, VectorStaticFunctions)
{
    Vector a(1, 2, 3, 4);
    Vector b(10, 20, 30, 40);
    Vector wOnly(1, 2, 3, 5);
    int two = 2;
    float quarter = 0.25f;
    double four = 4.0;

    struct Case {
        const char* name;
        RefVariant second;
        Vector expected;
    };
    const Case cases[] = {
        {"_add", RefVariant::Of(b), Vector(11, 22, 33, 44)},
        {"_sub", RefVariant::Of(b), Vector(-9, -18, -27, -36)},
        {"_mul", RefVariant::Of(two), Vector(2, 4, 6, 8)},
        {"_mul", RefVariant::Of(quarter), Vector(0.25f, 0.5f, 0.75f, 1)},
        {"_div", RefVariant::Of(four), Vector(0.25f, 0.5f, 0.75f, 1)},
    };
    for (const Case& c : cases) {
        const Variant result = CallStatic(c.name, {RefVariant::Of(a), c.second});
        ASSERT_EQ(result.GetType(), GetMetaData<Vector>()) << c.name;
        EXPECT_EQ(*result.Get<Vector>(), c.expected) << c.name;
    }

    const Variant same = CallStatic("_cmp", {RefVariant::Of(a), RefVariant::Of(a)});
    ASSERT_EQ(same.GetType(), GetMetaData<bool>());
    EXPECT_TRUE(*same.Get<bool>());
    EXPECT_FALSE(*CallStatic("_cmp", {RefVariant::Of(a), RefVariant::Of(wOnly)}).Get<bool>());
    EXPECT_TRUE(m_errors.Errors().empty());
}

TEST_F(MathMetaTest, VectorStaticFunctionWithoutSecondOperandReports)
{
    Vector a(1, 2, 3, 4);
    for (const char* name : {"_add", "_sub", "_mul", "_div", "_cmp"}) {
        m_errors.Clear();
        const Variant result = CallStatic(name, {RefVariant::Of(a)});
        EXPECT_TRUE(result.Empty()) << name;
        ASSERT_EQ(m_errors.Count(), 1u) << name;
        EXPECT_TRUE(m_errors.Contains("Function argument mismatch. Expected message name.")) << name;
    }
}

}
}
