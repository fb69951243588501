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

// The reading of a finite number digit after digit, each step rounded to the type: the whole part
// times ten plus the digit, the fraction's digits times a scale that is the last one times 0.1,
// then ten to the exponent applied in double. The engine's reader must give these bits exactly.
template <typename T>
T StepByStepReading(const char* text, std::size_t& used)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto applyExponent = [&digit](T value, const char*& p) {
        bool minus = *p == '-';
        if (minus)
            ++p;
        if (*p == '+')
            ++p;
        std::uint64_t magnitude = 0;
        for (; digit(*p); ++p)
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        double power = 1.0;
        for (double base = 10.0; magnitude; magnitude >>= 1, base *= base)
            if (magnitude & 1)
                power *= base;
        return static_cast<T>(minus ? static_cast<double>(value) * (1.0 / power) : static_cast<double>(value) * power);
    };
    const char* p = text;
    bool negative = *p == '-';
    if (negative)
        ++p;
    T result = 0;
    for (; digit(*p); ++p)
        result = static_cast<T>(result * static_cast<T>(10) + static_cast<T>(*p - '0'));
    // The character after the mark is looked at only when there is a mark: at the text's end it
    // would lie past the terminator.
    if ((*p == 'e' || *p == 'E') && digit(p[1 + (p[1] == '+' || p[1] == '-')])) {
        ++p;
        result = applyExponent(result, p);
    } else if (*p == '.') {
        ++p;
        T scale = static_cast<T>(0.1);
        for (; digit(*p); ++p) {
            result = static_cast<T>(result + static_cast<T>(*p - '0') * scale);
            scale = static_cast<T>(static_cast<double>(scale) * 0.1);
        }
        if (*p == 'e' || *p == 'E') {
            ++p;
            result = applyExponent(result, p);
        }
    }
    used = static_cast<std::size_t>(p - text);
    return negative ? -result : result;
}

template <typename T>
void ExpectStepByStepReading(const std::string& text)
{
    std::size_t expectedUsed = 0;
    T expected = StepByStepReading<T>(text.c_str(), expectedUsed);
    StringRange cursor(text.c_str());
    T read = 0;
    TextForm<T>::Read(read, cursor);
    std::size_t used = static_cast<std::size_t>(cursor.first - text.c_str());
    const char* type = sizeof(T) == 4 ? "float " : "double ";
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof(T)), 0)
        << type << text << ": read " << read << ", step by step " << expected;
    EXPECT_EQ(used, expectedUsed) << type << text;
}

TEST_F(ToStringTest, FiniteNumbersReadToTheSameBitsAsTheStepByStepSum)
{
    const char* const texts[] = {"0", "-0", "00012", "0.5", "1234.75", "-3.25e2", "1e+006", "0.0001", "42", "+2", ".5",
        "-.5", "5.", "1.e5", "1e", "1e+", "1.5e", "1.5ex", "1.5e+-2", "1e-5", "1E5", "2.5e-1", "0x1A", "1.5abc", "12,5",
        "-", "e5", "3.14159265358979323846", "0.1", "0.3", "0.7", "123.456", "99999.95", "-2.5e-7", "6.02214076e23",
        "1e22", "1e23", "1e-22", "1e-23", "1.7976931348623157e308", "1e308", "1e309", "4.9e-324", "1e-400", "1e400",
        "1e0005", "999999", "9999999", "16777217", "16777217.5", "999999999999999", "9999999999999999",
        "9007199254740993", "18446744073709551617", "123456789012345678901234567890", "0000000000000000000000001.5",
        "0.000000000000000000000000001", "0.1234567890123456789012345678901", "1.00000000000000000000000000001e3",
        "123456789012345.678901234567890123"};
    for (const char* text : texts) {
        ExpectStepByStepReading<double>(text);
        ExpectStepByStepReading<float>(text);
    }
    // Every length of the whole part and of the fraction around the exact limits and past the table
    // of scales, with the digits running through 1 to 9.
    for (int wholeDigits = 0; wholeDigits <= 20; ++wholeDigits) {
        for (int fractionDigits : {0, 1, 2, 5, 6, 7, 15, 16, 23, 24, 25, 30}) {
            std::string text;
            for (int i = 0; i < wholeDigits; ++i)
                text += static_cast<char>('1' + i % 9);
            if (fractionDigits)
                text += '.';
            for (int i = 0; i < fractionDigits; ++i)
                text += static_cast<char>('9' - i % 9);
            // An empty text's cursor is not in the text: the reading of "" is the table's other test.
            if (text.empty())
                continue;
            ExpectStepByStepReading<double>(text);
            ExpectStepByStepReading<float>(text);
            ExpectStepByStepReading<double>("-" + text + "e-3");
            ExpectStepByStepReading<float>(text + "E2");
        }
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
