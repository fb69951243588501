// Every primitive type through the data formats and through the conversions between values.
#include "../MetaTestSupport.h"

#include "Containers/StringBuilder.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/Variant.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Orlavane {

struct PrimitiveTable {
    bool m_flag = false;
    i8 m_tiny = 0;
    i16 m_small = 0;
    i32 m_whole = 0;
    i64 m_large = 0;
    u8 m_byte = 0;
    u16 m_word = 0;
    u32 m_count = 0;
    u64 m_huge = 0;
    float m_ratio = 0;
    double m_precise = 0;
    double m_infinite = 0;
    double m_undefined = 0;
    String m_text;
    MetaData* m_type = nullptr;
    MetaTypeInfo m_info = {};
};

LF_META_DECLARE(PrimitiveTable)

namespace {

void RegisterPrimitiveTable(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<PrimitiveTable>);
    MetaClass* c = new MetaClass;
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_flag, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_tiny, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_small, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_whole, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_large, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_byte, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_word, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_count, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_huge, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_ratio, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_precise, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_infinite, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_undefined, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_text, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_type, 0);
    LF_META_ADD_MEMBER(c, PrimitiveTable, m_info, 0);
    meta->Set(c);
}

}

LF_META_DEFINE(PrimitiveTable, "PrimitiveTable", RegisterPrimitiveTable)

namespace {

using PrimitiveFormsTest = MetaTest;

const char* const TableText = "\n"
                              "table = {\n"
                              "  flag = true, \n"
                              "  tiny = -128, \n"
                              "  small = -32768, \n"
                              "  whole = -2147483648, \n"
                              "  large = -9223372036854775808, \n"
                              "  byte = 255, \n"
                              "  word = 65535, \n"
                              "  count = 4294967295, \n"
                              "  huge = 18446744073709551615, \n"
                              "  ratio = 1e+006, \n"
                              "  precise = -0.000123457, \n"
                              "  infinite = -1.#INF, \n"
                              "  undefined = -1.#IND, \n"
                              "  text = \"a, b\", \n"
                              "  type = Vector3Less, \n"
                              "  info = \"immortal | addCompsToSize\", \n"
                              "}, ";

TEST_F(PrimitiveFormsTest, EveryPrimitiveIsWrittenAndReadInTheDataFormat)
{
    PrimitiveTable table;
    table.m_flag = true;
    table.m_tiny = -128;
    table.m_small = -32768;
    table.m_whole = std::numeric_limits<i32>::min();
    table.m_large = std::numeric_limits<i64>::min();
    table.m_byte = 255;
    table.m_word = 65535;
    table.m_count = 4294967295u;
    table.m_huge = std::numeric_limits<u64>::max();
    table.m_ratio = 1e6f;
    table.m_precise = -0.000123456789;
    table.m_infinite = -std::numeric_limits<double>::infinity();
    table.m_undefined = -std::numeric_limits<double>::quiet_NaN();
    table.m_text = String::FromCString("a, b");
    table.m_type = GetMetaData<PrimitiveTable>();
    table.m_info = static_cast<MetaTypeInfo>(2 | 8);

    JSONOutput output;
    GetMetaData<PrimitiveTable>()->Serialize(output, &table, StringRange("table"));
    std::string text(output.Text().View());
    std::string expected(TableText);
    expected.replace(expected.find("Vector3Less"), 11, "PrimitiveTable");
    EXPECT_EQ(text, expected);

    PrimitiveTable read;
    JSONInput input(StringRange(text.c_str()));
    EXPECT_TRUE(GetMetaData<PrimitiveTable>()->Serialize(input, &read, StringRange("table")));
    EXPECT_EQ(read.m_flag, true);
    EXPECT_EQ(read.m_tiny, table.m_tiny);
    EXPECT_EQ(read.m_small, table.m_small);
    EXPECT_EQ(read.m_whole, table.m_whole);
    EXPECT_EQ(read.m_large, table.m_large);
    EXPECT_EQ(read.m_byte, table.m_byte);
    EXPECT_EQ(read.m_word, table.m_word);
    EXPECT_EQ(read.m_count, table.m_count);
    EXPECT_EQ(read.m_huge, table.m_huge);
    EXPECT_EQ(read.m_ratio, table.m_ratio);
    // Six significant digits, as written.
    EXPECT_NEAR(read.m_precise, -0.000123457, 1e-15);
    EXPECT_EQ(read.m_infinite, table.m_infinite);
    EXPECT_TRUE(std::isnan(read.m_undefined));
    EXPECT_STREQ(read.m_text.CStr(), "a, b");
    EXPECT_EQ(read.m_type, GetMetaData<PrimitiveTable>());
    EXPECT_EQ(read.m_info, table.m_info);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// One value of each number type, by record.
struct Number {
    MetaData* type;
    Variant value;
};

std::vector<Number> EveryNumberType()
{
    std::vector<Number> numbers;
    for (MetaData* type :
        {GetMetaData<i8>(), GetMetaData<i16>(), GetMetaData<i32>(), GetMetaData<i64>(), GetMetaData<u8>(),
            GetMetaData<u16>(), GetMetaData<u32>(), GetMetaData<u64>(), GetMetaData<float>(), GetMetaData<double>()}) {
        Number number{type, Variant()};
        number.value.SetType(type);
        RefVariant::FromVariant(number.value).SetNumber(0);
        numbers.push_back(number);
    }
    return numbers;
}

TEST_F(PrimitiveFormsTest, EveryNumberTypeConvertsToEveryOtherAndThroughText)
{
    std::vector<Number> sources = EveryNumberType();
    std::vector<Number> targets = EveryNumberType();
    for (Number& source : sources) {
        RefVariant from = RefVariant::FromVariant(source.value);
        from.SetNumber(100);
        for (Number& target : targets) {
            RefVariant to = RefVariant::FromVariant(target.value);
            to.SetNumber(0);
            RefVariant::ConvertCopy(to, from);
            EXPECT_EQ(to.ToNumber(), 100) << source.type->TypeName() << " to " << target.type->TypeName();
        }
        // Through text and back.
        String text;
        RefVariant::ConvertCopy(RefVariant::Of(text), from);
        EXPECT_STREQ(text.CStr(), "100") << source.type->TypeName();
        from.SetNumber(0);
        RefVariant::ConvertCopy(from, RefVariant::Of(text));
        EXPECT_EQ(from.ToNumber(), 100) << source.type->TypeName();
    }
    // A text argument is a number too; a bool is not.
    StringRange range("42.5");
    double target = 0;
    RefVariant::ConvertCopy(RefVariant::Of(target), RefVariant::Of(range));
    EXPECT_EQ(target, 42.5);
    EXPECT_EQ(m_errors.Count(), 0u);

    bool flag = true;
    RefVariant::ConvertCopy(RefVariant::Of(target), RefVariant::Of(flag));
    EXPECT_EQ(
        m_errors.Count("Invalid conversion from 'bool' to 'double', types must be equal, numbers, or derived"), 1u);
    String word = String::FromCString("FALSE");
    RefVariant::ConvertCopy(RefVariant::Of(flag), RefVariant::Of(word));
    EXPECT_FALSE(flag);
}

}
}
