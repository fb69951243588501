#include "../MetaTestSupport.h"

#include "Containers/StringBuilder.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/Primitives/ToString.h"
#include "Meta/Special/MetaSpecialStringize.h"
#include "Meta/Variants/Variant.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace Orlavane {
namespace {

using ToStringTest = MetaTest;

// A value of any primitive type, written and read through its record's text form.
struct Value {
    MetaData* type;
    Variant variant;

    template <typename T>
    static Value Of(T value)
    {
        return Value{GetMetaData<T>(), Variant::Of(value)};
    }
    static Value Zero(MetaData* type)
    {
        Value value{type, Variant()};
        value.variant.SetType(type);
        std::memset(value.variant.GetData(), 0, type->Size());
        return value;
    }
    std::string Text() const
    {
        StringBuilder builder;
        type->GetComponent<MetaSpecialStringize>()->ToString(variant.GetData(), builder);
        return builder.CStr();
    }
    // Reads text; returns what reading left in the cursor.
    std::string Read(const char* text)
    {
        StringRange cursor(text);
        type->GetComponent<MetaSpecialStringize>()->FromString(variant.GetData(), cursor);
        return std::string(cursor.View());
    }
    double Number() const { return RefVariant::FromVariant(variant).ToNumber(); }
};

const double Infinity = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(ToStringTest, EveryPrimitiveIsWrittenInTheDataFilesSpelling)
{
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {Value::Of(true), "true"},
        {Value::Of(false), "false"},
        {Value::Of<i8>(-128), "-128"},
        {Value::Of<i16>(-32768), "-32768"},
        {Value::Of<i32>(-2147483647 - 1), "-2147483648"},
        {Value::Of<i64>(std::numeric_limits<i64>::min()), "-9223372036854775808"},
        {Value::Of<u8>(255), "255"},
        {Value::Of<u16>(65535), "65535"},
        {Value::Of<u32>(4294967295u), "4294967295"},
        {Value::Of<u64>(std::numeric_limits<u64>::max()), "18446744073709551615"},
        {Value::Of(0.5f), "0.5"},
        {Value::Of(1000000.0f), "1e+006"},
        {Value::Of(0.0001), "0.0001"},
        {Value::Of(0.00001), "1e-005"},
        {Value::Of(1.5e300), "1.5e+300"},
        {Value::Of(3.14159265), "3.14159"},
        {Value::Of(-0.0), "-0"},
        {Value::Of(static_cast<float>(Infinity)), "1.#INF"},
        {Value::Of(-Infinity), "-1.#INF"},
        {Value::Of(-NaN), "-1.#IND"},
        {Value::Of(NaN), "1.#QNAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Text(), c.text) << c.value.type->TypeName();
    EXPECT_EQ(m_errors.Count(), 0u);
}

// The C library's "%g" of value, with a two-digit exponent widened to three digits.
std::string LibraryText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string result = text;
    std::size_t mark = result.find('e');
    if (mark != std::string::npos && result.size() - mark == 4)
        result.insert(mark + 2, "0");
    return result;
}

TEST_F(ToStringTest, FiniteFloatsAreWrittenAsTheCLibrarysSixDigitForm)
{
    // Where the six-digit form and its layout change: rounding up into a new power of ten, the
    // switch to exponents below 1e-4 and from 1e6 on, ties of the seventh digit, subnormal values
    // and the ends of each type's range.
    const double edges[] = {0.0, -0.0, 1.0, 999999.0, 999999.5, 9999995.0, 99999.95, 100000.0, 1e6, 0.0001,
        0.000099999949, 0.00009999995, 12345650.0, 12345750.0, 0.1234565, 1e-300, 5e-324, 1.7976931348623157e308,
        static_cast<double>(std::numeric_limits<float>::min()), static_cast<double>(std::numeric_limits<float>::max()),
        static_cast<double>(std::numeric_limits<float>::denorm_min()), 1.0 / 3.0, -2.0 / 3.0, 123456.5, 1234567.0};
    for (double edge : edges) {
        EXPECT_EQ(Value::Of(edge).Text(), LibraryText(edge)) << edge;
        const float single = static_cast<float>(edge);
        if (std::isfinite(single)) {
            EXPECT_EQ(Value::Of(single).Text(), LibraryText(single)) << edge;
        }
    }
    // Bit patterns spread over every exponent of both types.
    std::uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double number;
        std::memcpy(&number, &bits, sizeof number);
        const std::uint32_t low = static_cast<std::uint32_t>(bits);
        float single;
        std::memcpy(&single, &low, sizeof single);
        if (std::isfinite(number)) {
            ASSERT_EQ(Value::Of(number).Text(), LibraryText(number)) << number;
        }
        if (std::isfinite(single)) {
            ASSERT_EQ(Value::Of(single).Text(), LibraryText(single)) << single;
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(ToStringTest, FloatsOfEveryMagnitudeInDataAreWrittenAsTheCLibrarysSixDigitForm)
{
    // Floats are written from integer arithmetic over the magnitudes data holds, and through the
    // library past them: every binary exponent across both ends of that span, many mantissas
    // each, against the C library.
    std::uint32_t state = 0x2545F491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (std::uint32_t field = 1; field < 255; ++field) {
        for (int i = 0; i < 600; ++i) {
            const std::uint32_t bits = (next() & 0x807FFFFFu) | (field << 23);
            float single;
            std::memcpy(&single, &bits, sizeof single);
            ASSERT_EQ(Value::Of(single).Text(), LibraryText(single)) << single;
        }
    }
    // Ties of the seventh digit: odd and even sixth digits, in integers and in powers of two,
    // whose every digit is exact; and the values next to each power of ten.
    for (std::uint32_t whole = 1000005; whole < 16777216; whole += 1010) {
        const float single = static_cast<float>(whole);
        ASSERT_EQ(Value::Of(single).Text(), LibraryText(single)) << whole;
    }
    for (int power = -60; power <= 70; ++power) {
        const float single = std::ldexp(1.0f, power);
        ASSERT_EQ(Value::Of(single).Text(), LibraryText(single)) << power;
        ASSERT_EQ(Value::Of(-3 * single).Text(), LibraryText(-3 * single)) << power;
    }
    for (int power = -15; power <= 20; ++power) {
        const float ten = static_cast<float>(std::pow(10.0, power));
        for (float near : {std::nextafter(ten, 0.0f), ten, std::nextafter(ten, 2 * ten)}) {
            ASSERT_EQ(Value::Of(near).Text(), LibraryText(near)) << near;
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(ToStringTest, NumbersAreReadFromTheFrontOfTheCursor)
{
    struct Case {
        MetaData* type;
        const char* text;
        double expected;
        const char* rest;
        const char* report;
    };
    const Case cases[] = {
        {GetMetaData<u8>(), "255", 255, "", nullptr},
        {GetMetaData<u8>(), "256", 0, "", "Overflowed type unsigned char with string '256'"},
        {GetMetaData<u8>(), "-1", 0, "-1", nullptr},
        {GetMetaData<u8>(), "+1", 0, "+1", nullptr},
        {GetMetaData<u16>(), "65536x", 0, "x", "Overflowed type unsigned short with string '65536x'"},
        {GetMetaData<u32>(), "4294967295", 4294967295.0, "", nullptr},
        {GetMetaData<u64>(), "18446744073709551615", 18446744073709551615.0, "", nullptr},
        {GetMetaData<u64>(), "18446744073709551616", 0, "",
            "Overflowed type unsigned __int64 with string '18446744073709551616'"},
        {GetMetaData<i8>(), "127", 127, "", nullptr},
        {GetMetaData<i8>(), "-128", -128, "", nullptr},
        {GetMetaData<i8>(), "128", -128, "", "Overflowed type signed char with string '8'"},
        {GetMetaData<i8>(), "-129", 127, "", "Overflowed type signed char with string '9'"},
        {GetMetaData<i16>(), "-32768", -32768, "", nullptr},
        {GetMetaData<i32>(), "12abc", 12, "abc", nullptr},
        {GetMetaData<i32>(), "+5", 5, "", nullptr},
        {GetMetaData<i32>(), "-+5", -5, "", nullptr},
        {GetMetaData<i32>(), "-2147483648", -2147483648.0, "", nullptr},
        {GetMetaData<i32>(), "", 0, "", nullptr},
        {GetMetaData<i64>(), "-9223372036854775808", -9223372036854775808.0, "", nullptr},
        {GetMetaData<i64>(), "9223372036854775808", -9223372036854775808.0, "",
            "Overflowed type __int64 with string '8'"},
        {GetMetaData<float>(), "3.25", 3.25, "", nullptr},
        {GetMetaData<float>(), "-0.5", -0.5, "", nullptr},
        {GetMetaData<float>(), ".5", 0.5, "", nullptr},
        {GetMetaData<float>(), "2.5e2", 250, "", nullptr},
        {GetMetaData<float>(), "2e2", 200, "", nullptr},
        {GetMetaData<float>(), "1e+006", 1e6, "", nullptr},
        {GetMetaData<double>(), "1e+06", 1e6, "", nullptr},
        {GetMetaData<double>(), "1.5E2", 150, "", nullptr},
        {GetMetaData<double>(), "2.5e-1", 0.25, "", nullptr},
        {GetMetaData<double>(), "1end", 1, "end", nullptr},
        {GetMetaData<double>(), "1e", 1, "e", nullptr},
        {GetMetaData<double>(), "+2", 0, "+2", nullptr},
        {GetMetaData<double>(), "7,8", 7, ",8", nullptr},
        {GetMetaData<double>(), "1.#INF", Infinity, "", nullptr},
        {GetMetaData<float>(), "-1.#INF", -Infinity, "", nullptr},
        {GetMetaData<double>(), "inf", Infinity, "", nullptr},
        {GetMetaData<double>(), "-infinity", -Infinity, "", nullptr},
        {GetMetaData<double>(), "1.#IND", NaN, "", nullptr},
        {GetMetaData<double>(), "-1.#IND", NaN, "", nullptr},
        {GetMetaData<float>(), "1.#QNAN", NaN, "", nullptr},
        {GetMetaData<double>(), "-nan", NaN, "", nullptr},
        {GetMetaData<double>(), "1.#", Infinity, "", nullptr},
    };
    for (const Case& c : cases) {
        m_errors.Clear();
        Value value = Value::Zero(c.type);
        std::string rest = value.Read(c.text);
        std::string label = std::string(c.type->TypeName()) + " " + c.text;
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(value.Number())) << label;
        else
            EXPECT_EQ(value.Number(), c.expected) << label;
        EXPECT_EQ(rest, c.rest) << label;
        if (c.report) {
            // One report per reading, however many digits follow the overflow.
            EXPECT_EQ(m_errors.Count(), 1u) << label;
            EXPECT_EQ(m_errors.Count(c.report), 1u) << label;
        } else {
            EXPECT_EQ(m_errors.Count(), 0u) << label;
        }
    }
}

// The bits each text reads to, worked out apart from the engine (a short script of the data
// files' reading rules, in double and in single precision): the whole part times ten plus each
// digit, the fraction's digits times a scale that starts at 0.1 and falls by a tenth a digit, ten
// to the exponent applied in double, every step rounded to the type. So "0.3" reads
// 0.30000000000000004, not the nearest double to 0.3, and "1e23" one bit below it.
struct KnownReading {
    const char* text;
    std::uint64_t doubleBits;
    std::uint32_t floatBits;
    std::size_t used;
};

const KnownReading s_knownReadings[] = {
    {"0", 0x0000000000000000ULL, 0x00000000U, 1},
    {"-0", 0x8000000000000000ULL, 0x80000000U, 2},
    {"00012", 0x4028000000000000ULL, 0x41400000U, 5},
    {"0.5", 0x3FE0000000000000ULL, 0x3F000000U, 3},
    {"1234.75", 0x40934B0000000000ULL, 0x449A5800U, 7},
    {"-3.25e2", 0xC074500000000000ULL, 0xC3A28000U, 7},
    {"1e+006", 0x412E848000000000ULL, 0x49742400U, 6},
    {"0.0001", 0x3F1A36E2EB1C432FULL, 0x38D1B716U, 6},
    {"42", 0x4045000000000000ULL, 0x42280000U, 2},
    {"+2", 0x0000000000000000ULL, 0x00000000U, 0},
    {".5", 0x3FE0000000000000ULL, 0x3F000000U, 2},
    {"-.5", 0xBFE0000000000000ULL, 0xBF000000U, 3},
    {"5.", 0x4014000000000000ULL, 0x40A00000U, 2},
    {"1.e5", 0x40F86A0000000000ULL, 0x47C35000U, 4},
    {"1e", 0x3FF0000000000000ULL, 0x3F800000U, 1},
    {"1e+", 0x3FF0000000000000ULL, 0x3F800000U, 1},
    {"1.5e", 0x3FF8000000000000ULL, 0x3FC00000U, 4},
    {"1.5ex", 0x3FF8000000000000ULL, 0x3FC00000U, 4},
    {"1.5e+-2", 0x3FF8000000000000ULL, 0x3FC00000U, 5},
    {"1e-5", 0x3EE4F8B588E368F1ULL, 0x3727C5ACU, 4},
    {"1E5", 0x40F86A0000000000ULL, 0x47C35000U, 3},
    {"2.5e-1", 0x3FD0000000000000ULL, 0x3E800000U, 6},
    {"0x1A", 0x0000000000000000ULL, 0x00000000U, 1},
    {"1.5abc", 0x3FF8000000000000ULL, 0x3FC00000U, 3},
    {"12,5", 0x4028000000000000ULL, 0x41400000U, 2},
    {"-", 0x8000000000000000ULL, 0x80000000U, 1},
    {"e5", 0x0000000000000000ULL, 0x00000000U, 2},
    {"3.14159265358979323846", 0x400921FB54442D18ULL, 0x40490FD9U, 22},
    {"0.1", 0x3FB999999999999AULL, 0x3DCCCCCDU, 3},
    {"0.3", 0x3FD3333333333334ULL, 0x3E99999AU, 3},
    {"0.7", 0x3FE6666666666667ULL, 0x3F333333U, 3},
    {"123.456", 0x405EDD2F1A9FBE77ULL, 0x42F6E979U, 7},
    {"99999.95", 0x40F869FF33333333ULL, 0x47C34FF9U, 8},
    {"-2.5e-7", 0xBE90C6F7A0B5ED8DULL, 0xB48637BDU, 7},
    {"6.02214076e23", 0x44DFE185CA57C515ULL, 0x66FF0C2EU, 13},
    {"1e22", 0x4480F0CF064DD592ULL, 0x64078678U, 4},
    {"1e23", 0x44B52D02C7E14AF6ULL, 0x65A96816U, 4},
    {"1e-22", 0x3B5E392010175EE6ULL, 0x1AF1C901U, 5},
    {"1e-23", 0x3B282DB34012B252ULL, 0x19416D9AU, 5},
    {"1.7976931348623157e308", 0x7FF0000000000000ULL, 0x7F800000U, 22},
    {"1e308", 0x7FE1CCF385EBC8A3ULL, 0x7F800000U, 5},
    {"1e309", 0x7FF0000000000000ULL, 0x7F800000U, 5},
    {"4.9e-324", 0x0000000000000000ULL, 0x00000000U, 8},
    {"1e-400", 0x0000000000000000ULL, 0x00000000U, 6},
    {"1e400", 0x7FF0000000000000ULL, 0x7F800000U, 5},
    {"1e0005", 0x40F86A0000000000ULL, 0x47C35000U, 6},
    {"999999", 0x412E847E00000000ULL, 0x497423F0U, 6},
    {"9999999", 0x416312CFE0000000ULL, 0x4B18967FU, 7},
    {"16777217", 0x4170000010000000ULL, 0x4B800000U, 8},
    {"16777217.5", 0x4170000018000000ULL, 0x4B800000U, 10},
    {"999999999999999", 0x430C6BF52633FFF8ULL, 0x58635FA9U, 15},
    {"9999999999999999", 0x4341C37937E08000ULL, 0x5A0E1BCAU, 16},
    {"9007199254740993", 0x4340000000000000ULL, 0x59FFFFFFU, 16},
    {"18446744073709551617", 0x43F0000000000000ULL, 0x5F7FFFFFU, 20},
    {"123456789012345678901234567890", 0x45F8EE90FF6C373DULL, 0x6FC7748BU, 30},
    {"0000000000000000000000001.5", 0x3FF8000000000000ULL, 0x3FC00000U, 27},
    {"0.000000000000000000000000001", 0x3A53CE9A36F23C18ULL, 0x129E74D2U, 29},
    {"0.1234567890123456789012345678901", 0x3FBF9ADD3746F65FULL, 0x3DFCD6EAU, 33},
    {"1.00000000000000000000000000001e3", 0x408F400000000000ULL, 0x447A0000U, 33},
    {"123456789012345.678901234567890123", 0x42DC12218377DE6BULL, 0x56E0910EU, 34},
    {"1", 0x3FF0000000000000ULL, 0x3F800000U, 1},
    {"1.9876543", 0x3FFFCD6E98640F73ULL, 0x3FFE6B76U, 9},
    {"-1.9876543e-3", 0xBF604869C6DB2ABAULL, 0xBB02434FU, 13},
    {"1.9876543E2", 0x4068D87E670E2C12ULL, 0x4346C3F4U, 11},
    {"1.9876543219876543", 0x3FFFCD6E9E4B0A5BULL, 0x3FFE6B76U, 18},
    {"1.9876543219876543219876543", 0x3FFFCD6E9E4B0A5BULL, 0x3FFE6B76U, 27},
    {"1.987654321987654321987654321987", 0x3FFFCD6E9E4B0A5BULL, 0x3FFE6B76U, 32},
    {"-1.987654321987654321987654321987e-3", 0xBF604869C9E0C9E9ULL, 0xBB02434FU, 36},
    {"1.987654321987654321987654321987E2", 0x4068D87E6BAAA017ULL, 0x4346C3F4U, 34},
    {"1234567", 0x4132D68700000000ULL, 0x4996B438U, 7},
    {"1234567.9876543", 0x4132D687FCD6E985ULL, 0x4996B440U, 15},
    {"-1234567.9876543e-3", 0xC0934A459E8E3EFFULL, 0xC49A522DU, 19},
    {"1234567.9876543E2", 0x419D6F347B0FCCE0ULL, 0x4CEB79A4U, 17},
    {"1234567.9876543219876543", 0x4132D687FCD6E9E3ULL, 0x4996B440U, 24},
    {"1234567.9876543219876543219876543", 0x4132D687FCD6E9E3ULL, 0x4996B440U, 33},
    {"1234567.987654321987654321987654321987", 0x4132D687FCD6E9E3ULL, 0x4996B440U, 38},
    {"-1234567.987654321987654321987654321987e-3", 0xC0934A459E8E3F5FULL, 0xC49A522DU, 42},
    {"1234567.987654321987654321987654321987E2", 0x419D6F347B0FCD73ULL, 0x4CEB79A4U, 40},
    {"12345678", 0x41678C29C0000000ULL, 0x4B3C614EU, 8},
    {"12345678.9876543", 0x41678C29DF9ADD31ULL, 0x4B3C614FU, 16},
    {"-12345678.9876543e-3", 0xC0C81CD6E91144CEULL, 0xC640E6B7U, 20},
    {"12345678.9876543E2", 0x41D26580B6B0FCCEULL, 0x4E932C06U, 18},
    {"12345678.9876543219876543", 0x41678C29DF9ADD3DULL, 0x4B3C614FU, 25},
    {"12345678.9876543219876543219876543", 0x41678C29DF9ADD3DULL, 0x4B3C614FU, 34},
    {"12345678.987654321987654321987654321987", 0x41678C29DF9ADD3DULL, 0x4B3C614FU, 39},
    {"-12345678.987654321987654321987654321987e-3", 0xC0C81CD6E91144DAULL, 0xC640E6B7U, 43},
    {"12345678.987654321987654321987654321987E2", 0x41D26580B6B0FCD8ULL, 0x4E932C06U, 41},
    {"123456789123456", 0x42DC122183E46000ULL, 0x56E0910EU, 15},
    {"123456789123456.9876543", 0x42DC122183E4603FULL, 0x56E0910EU, 23},
    {"-123456789123456.9876543e-3", 0xC23CBE991A8374FDULL, 0xD1E5F4CBU, 27},
    {"123456789123456.9876543E2", 0x4345EE2A2F0A6B31ULL, 0x5A2F7153U, 25},
    {"123456789123456.9876543219876543", 0x42DC122183E4603FULL, 0x56E0910EU, 32},
    {"123456789123456.9876543219876543219876543", 0x42DC122183E4603FULL, 0x56E0910EU, 41},
    {"123456789123456.987654321987654321987654321987", 0x42DC122183E4603FULL, 0x56E0910EU, 46},
    {"-123456789123456.987654321987654321987654321987e-3", 0xC23CBE991A8374FDULL, 0xD1E5F4CBU, 50},
    {"123456789123456.987654321987654321987654321987E2", 0x4345EE2A2F0A6B31ULL, 0x5A2F7153U, 48},
    {"1234567891234567", 0x43118B54F26EBC1CULL, 0x588C5AA9U, 16},
    {"1234567891234567.9876543", 0x43118B54F26EBC20ULL, 0x588C5AA9U, 24},
    {"-1234567891234567.9876543e-3", 0xC271F71FB0922917ULL, 0xD38FB8FFU, 28},
    {"1234567891234567.9876543E2", 0x437B69B4BACD05F2ULL, 0x5BDB4DA8U, 26},
    {"1234567891234567.9876543219876543", 0x43118B54F26EBC20ULL, 0x588C5AA9U, 33},
    {"1234567891234567.9876543219876543219876543", 0x43118B54F26EBC20ULL, 0x588C5AA9U, 42},
    {"1234567891234567.987654321987654321987654321987", 0x43118B54F26EBC20ULL, 0x588C5AA9U, 47},
    {"-1234567891234567.987654321987654321987654321987e-3", 0xC271F71FB0922917ULL, 0xD38FB8FFU, 51},
    {"1234567891234567.987654321987654321987654321987E2", 0x437B69B4BACD05F2ULL, 0x5BDB4DA8U, 49},
    {"12345678912345678", 0x4345EE2A2F0A6B27ULL, 0x5A2F7153U, 17},
    {"12345678912345678.9876543", 0x4345EE2A2F0A6B27ULL, 0x5A2F7153U, 25},
    {"-12345678912345678.9876543e-3", 0xC2A674E79CB6B35BULL, 0xD533A73EU, 29},
    {"12345678912345678.9876543E2", 0x43B12210F4C023B6ULL, 0x5D891089U, 27},
    {"12345678912345678.9876543219876543", 0x4345EE2A2F0A6B27ULL, 0x5A2F7153U, 34},
    {"12345678912345678.9876543219876543219876543", 0x4345EE2A2F0A6B27ULL, 0x5A2F7153U, 43},
    {"12345678912345678.987654321987654321987654321987", 0x4345EE2A2F0A6B27ULL, 0x5A2F7153U, 48},
    {"-12345678912345678.987654321987654321987654321987e-3", 0xC2A674E79CB6B35BULL, 0xD533A73EU, 52},
    {"12345678912345678.987654321987654321987654321987E2", 0x43B12210F4C023B6ULL, 0x5D891089U, 50},
    {"12345678912345678912", 0x43E56A9531F02CA5ULL, 0x5F2B54ABU, 20},
    {"12345678912345678912.9876543", 0x43E56A9531F02CA5ULL, 0x5F2B54ABU, 28},
    {"-12345678912345678912.9876543e-3", 0xC345EE2A2F0A6B28ULL, 0xDA2F7153U, 32},
    {"12345678912345678912.9876543E2", 0x4450BB448F03A2E1ULL, 0x6285DA26U, 30},
    {"12345678912345678912.9876543219876543", 0x43E56A9531F02CA5ULL, 0x5F2B54ABU, 37},
    {"12345678912345678912.9876543219876543219876543", 0x43E56A9531F02CA5ULL, 0x5F2B54ABU, 46},
    {"12345678912345678912.987654321987654321987654321987", 0x43E56A9531F02CA5ULL, 0x5F2B54ABU, 51},
    {"-12345678912345678912.987654321987654321987654321987e-3", 0xC345EE2A2F0A6B28ULL, 0xDA2F7153U, 55},
    {"12345678912345678912.987654321987654321987654321987E2", 0x4450BB448F03A2E1ULL, 0x6285DA26U, 53},
};

template <typename T, typename Bits>
void ExpectReading(const KnownReading& known, Bits bits)
{
    StringRange cursor(known.text);
    T read = 0;
    TextForm<T>::Read(read, cursor);
    Bits readBits = 0;
    std::memcpy(&readBits, &read, sizeof(T));
    const char* type = sizeof(T) == 4 ? "float " : "double ";
    EXPECT_EQ(readBits, bits) << type << known.text << ": read " << read;
    EXPECT_EQ(static_cast<std::size_t>(cursor.first - known.text), known.used) << type << known.text;
}

TEST_F(ToStringTest, FiniteNumbersReadToTheBitsOfTheStepByStepSum)
{
    for (const KnownReading& known : s_knownReadings) {
        ExpectReading<double>(known, known.doubleBits);
        ExpectReading<float>(known, known.floatBits);
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(ToStringTest, AnOverflowIsReportedOnceAndTheValueWraps)
{
    Value value = Value::Zero(GetMetaData<u8>());
    value.Read("25600");
    EXPECT_EQ(value.Number(), 25600 % 256);
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(m_errors.Count("Overflowed type unsigned char with string '25600'"), 1u);
}

TEST_F(ToStringTest, BoolsReadEitherWordInAnyCase)
{
    struct Case {
        const char* text;
        bool expected;
        const char* rest;
    };
    const Case cases[] = {
        {"TRUE", true, ""},
        {"False", false, ""},
        {"trueish", true, "ish"},
        {"falsely", false, "ly"},
        {"true", true, ""},
        {"false", false, ""},
        {"true, 1", true, ", 1"},
        {"tRUE", true, ""},
        {"fALSE)", false, ")"},
    };
    for (const Case& c : cases) {
        Value value = Value::Of(!c.expected);
        EXPECT_EQ(value.Read(c.text), c.rest) << c.text;
        EXPECT_EQ(*value.variant.Get<bool>(), c.expected) << c.text;
    }
    EXPECT_EQ(m_errors.Count(), 0u);

    Value value = Value::Of(true);
    EXPECT_EQ(value.Read("yes"), "yes");
    EXPECT_TRUE(*value.variant.Get<bool>());
    EXPECT_EQ(m_errors.Count("bool must be 'false' or 'true', String was yes"), 1u);
    // A word cut short at the end of the text is neither.
    for (const char* text : {"tru", "fals", "t", ""}) {
        m_errors.Clear();
        Value cut = Value::Of(false);
        EXPECT_EQ(cut.Read(text), text);
        EXPECT_FALSE(*cut.variant.Get<bool>()) << text;
        EXPECT_EQ(m_errors.Count("bool must be 'false' or 'true'"), 1u) << text;
    }
}

// sample as a number of type, written; its text read back into read leaves nothing over.
std::string WriteAndReadBack(double sample, MetaData* type, Value& written, Value& read)
{
    written = Value::Zero(type);
    RefVariant::FromVariant(written.variant).SetNumber(sample);
    std::string text = written.Text();
    read = Value::Zero(type);
    EXPECT_EQ(read.Read(text.c_str()), "") << text;
    return text;
}

TEST_F(ToStringTest, WrittenNumbersReadBackWithSixSignificantDigits)
{
    const double samples[] = {0.1, 1.0 / 3.0, 123456789.0, -2.5e-7, 6.02214076e23, 1e6, 99999.95, Infinity, -Infinity};
    for (double sample : samples) {
        for (MetaData* type : {GetMetaData<float>(), GetMetaData<double>()}) {
            Value written;
            Value read;
            const std::string text = WriteAndReadBack(sample, type, written, read);
            double expected = written.Number();
            if (std::isinf(expected))
                EXPECT_EQ(read.Number(), expected) << text;
            else
                EXPECT_NEAR(read.Number(), expected, std::fabs(expected) * 1e-5) << text;
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(ToStringTest, ExactTextWritesTheShortestFormThatReadsBackToTheSameBits)
{
    ExactFloatText exact;
    const double samples[] = {0.1, 1.0 / 3.0, 123456789.0, -2.5e-7, 6.02214076e23, 1e6, 99999.95, 5e-324, -0.0};
    for (double sample : samples) {
        for (MetaData* type : {GetMetaData<float>(), GetMetaData<double>()}) {
            Value written;
            Value read;
            const std::string text = WriteAndReadBack(sample, type, written, read);
            EXPECT_EQ(std::memcmp(read.variant.GetData(), written.variant.GetData(), type->Size()), 0) << text;
        }
    }
    EXPECT_EQ(Value::Of(1e6f).Text(), "1e+006");
    EXPECT_EQ(Value::Of(0.1f).Text(), "0.1");

    // The engine's own spellings of what no digits give still read as they always did.
    struct Case {
        const char* text;
        double value;
        const char* left;
    };
    const Case cases[] = {
        {"1.#INF,", Infinity, ","},
        {"-1.#INF", -Infinity, ""},
        {"2e2 ", 200.0, " "},
        {"-0.5)", -0.5, ")"},
        {"1e999", Infinity, ""},
        {"x", 0.0, "x"},
    };
    for (const Case& c : cases) {
        Value read = Value::Zero(GetMetaData<float>());
        EXPECT_EQ(read.Read(c.text), c.left) << c.text;
        EXPECT_EQ(read.Number(), c.value) << c.text;
    }
    Value nan = Value::Zero(GetMetaData<double>());
    nan.Read("-1.#IND");
    EXPECT_TRUE(std::isnan(nan.Number()));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(ToStringTest, NumbersConvertFromDoubleAsTheProcessorTruncates)
{
    struct Case {
        MetaData* type;
        double number;
        double expected;
    };
    const Case cases[] = {
        {GetMetaData<i8>(), 300.7, 44},
        {GetMetaData<u8>(), -1.0, 255},
        {GetMetaData<i16>(), -2.9, -2},
        {GetMetaData<i32>(), 3e9, -2147483648.0},
        {GetMetaData<i32>(), NaN, -2147483648.0},
        {GetMetaData<u32>(), -1.0, 4294967295.0},
        {GetMetaData<i64>(), -2.5, -2},
        {GetMetaData<u64>(), 1e19, 9223372036854775808.0},
        {GetMetaData<float>(), 0.1, static_cast<double>(0.1f)},
        {GetMetaData<double>(), 0.1, 0.1},
    };
    for (const Case& c : cases) {
        Value value = Value::Zero(c.type);
        RefVariant reference = RefVariant::FromVariant(value.variant);
        reference.SetNumber(c.number);
        EXPECT_EQ(reference.ToNumber(), c.expected) << c.type->TypeName() << " " << c.number;
    }
    EXPECT_FALSE(GetMetaData<bool>()->HasComponent<MetaNumber>());
}

TEST_F(ToStringTest, RecordPointersAreWrittenByNameAndNoRecordAsAnEmptyName)
{
    Value record = Value::Of(GetMetaData<float>());
    EXPECT_EQ(record.Text(), "float");
    Value none = Value::Of<MetaData*>(nullptr);
    EXPECT_EQ(none.Text(), "\"\"");

    // Reading the empty name gives no record and no report; reading a name finds its record.
    EXPECT_EQ(record.Read("\"\", next"), ", next");
    EXPECT_EQ(*record.variant.Get<MetaData*>(), nullptr);
    EXPECT_EQ(none.Read("double"), "");
    EXPECT_EQ(*none.variant.Get<MetaData*>(), GetMetaData<double>());
    EXPECT_EQ(m_errors.Count(), 0u);
    none.Read("NoSuchType");
    EXPECT_EQ(m_errors.Count("Could find no meta named 'NoSuchType'"), 1u);
}

}
}
