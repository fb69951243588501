#include "Meta/Primitives/ToString.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Orlavane {

namespace {

thread_local bool t_exactFloats = false;

void Skip(StringRange& cursor, std::size_t count)
{
    std::size_t size = cursor.Size();
    cursor.first += count < size ? count : size;
}

bool FrontIsDigit(StringRange cursor)
{
    return !cursor.Empty() && *cursor.first >= '0' && *cursor.first <= '9';
}

// Whether cursor starts with word exactly, compared where it lies.
template <std::size_t N>
bool StartsWithLiteral(StringRange cursor, const char (&word)[N])
{
    return cursor.Size() >= N - 1 && std::memcmp(cursor.first, word, N - 1) == 0;
}

void AppendText(StringBuilder& builder, const char* text)
{
    builder.Append(StringRange(text));
}

template <typename T>
void AppendFormatted(StringBuilder& builder, const char* format, T value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    AppendText(builder, text);
}

// The names the overflow report gives the integer types.
template <typename T>
const char* NativeName()
{
    if constexpr (std::is_same_v<T, i8>)
        return "signed char";
    else if constexpr (std::is_same_v<T, i16>)
        return "short";
    else if constexpr (std::is_same_v<T, i32>)
        return "int";
    else if constexpr (std::is_same_v<T, i64>)
        return "__int64";
    else if constexpr (std::is_same_v<T, u8>)
        return "unsigned char";
    else if constexpr (std::is_same_v<T, u16>)
        return "unsigned short";
    else if constexpr (std::is_same_v<T, u32>)
        return "unsigned int";
    else
        return "unsigned __int64";
}

void ReportOverflow(const char* typeName, StringRange text)
{
    LF_ERROR("Overflowed type %s with string '%.*s'", typeName, static_cast<int>(text.Size()), text.first);
}

// Digits are accumulated in the type's width (so the value wraps) and exactly beside it; the
// first digit that takes the exact value past limit is reported, once per reading.
template <typename T>
T ReadDigits(StringRange& cursor, u64 limit, StringRange reportedText, bool reportFromDigit)
{
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned value = 0;
    u64 exact = 0;
    bool exactOverflowed = false;
    bool reported = false;
    while (FrontIsDigit(cursor)) {
        unsigned digit = static_cast<unsigned>(*cursor.first - '0');
        value = static_cast<Unsigned>(value * 10u + digit);
        exactOverflowed = exactOverflowed || __builtin_mul_overflow(exact, 10u, &exact)
            || __builtin_add_overflow(exact, digit, &exact);
        if (!reported && (exactOverflowed || exact > limit)) {
            reported = true;
            ReportOverflow(NativeName<T>(), reportFromDigit ? cursor : reportedText);
        }
        ++cursor.first;
    }
    return static_cast<T>(value);
}

template <typename T>
void ReadUnsigned(T& value, StringRange& cursor)
{
    value = 0;
    if (cursor.Empty() || *cursor.first == '-' || *cursor.first == '+')
        return;
    value = ReadDigits<T>(cursor, std::numeric_limits<T>::max(), cursor, false);
}

template <typename T>
void ReadSigned(T& value, StringRange& cursor)
{
    using Unsigned = std::make_unsigned_t<T>;
    value = 0;
    if (cursor.Empty())
        return;
    bool negative = *cursor.first == '-';
    if (negative)
        ++cursor.first;
    if (!cursor.Empty() && *cursor.first == '+')
        ++cursor.first;
    // A negative number may reach one past the largest positive value: the most negative one.
    u64 limit = static_cast<u64>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
    Unsigned magnitude = static_cast<Unsigned>(ReadDigits<T>(cursor, limit, cursor, true));
    if (negative)
        magnitude = static_cast<Unsigned>(0u - magnitude);
    value = static_cast<T>(magnitude);
}

template <typename T>
void ReadInteger(T& value, StringRange& cursor)
{
    if constexpr (std::is_signed_v<T>)
        ReadSigned(value, cursor);
    else
        ReadUnsigned(value, cursor);
}

template <typename T>
void WriteInteger(T value, StringBuilder& builder)
{
    if constexpr (std::is_signed_v<T>)
        AppendFormatted(builder, "%lli", static_cast<long long>(value));
    else
        AppendFormatted(builder, "%llu", static_cast<unsigned long long>(value));
}

// 10 raised to magnitude, by repeated squaring.
double PowerOfTen(u64 magnitude)
{
    double result = 1.0;
    double base = 10.0;
    while (magnitude) {
        if (magnitude & 1)
            result *= base;
        base *= base;
        magnitude >>= 1;
    }
    return result;
}

template <typename T>
T ApplyExponent(T value, StringRange& cursor)
{
    i32 exponent = 0;
    ReadSigned(exponent, cursor);
    u64 magnitude = exponent < 0 ? static_cast<u64>(-static_cast<i64>(exponent)) : static_cast<u64>(exponent);
    double power = PowerOfTen(magnitude);
    if (exponent < 0)
        return static_cast<T>(static_cast<double>(value) * (1.0 / power));
    return static_cast<T>(static_cast<double>(value) * power);
}

// An exponent mark followed by digits (a sign may come between).
bool ExponentFollows(StringRange cursor)
{
    if (cursor.Size() < 2 || (*cursor.first != 'e' && *cursor.first != 'E'))
        return false;
    const char* next = cursor.first + 1;
    if ((*next == '+' || *next == '-') && next < cursor.last)
        ++next;
    return *next >= '0' && *next <= '9';
}

template <typename T>
T QuietNaN()
{
    return std::numeric_limits<T>::quiet_NaN();
}

// The exact reading: the nearest value to the number's digits. False, with the cursor unchanged,
// for what only the engine's own reading knows (the non-finite forms) or what is out of range.
template <typename T>
bool ReadExactly(T& value, StringRange& cursor)
{
    const char* end = cursor.first + cursor.Size();
    T read = 0;
    auto [stop, error] = std::from_chars(cursor.first, end, read);
    if (error != std::errc() || (stop != end && *stop == '#'))
        return false;
    value = read;
    cursor.first = stop;
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The engine's spellings after '#' in a fraction: the value they give, and whether reading ends
// there without the sign.
template <typename T>
bool ReadMark(T& value, StringRange& cursor)
{
    if (StringRange::StartsWith(cursor, "#INF")) {
        Skip(cursor, 4);
        value = std::numeric_limits<T>::infinity();
        return false;
    }
    if (StringRange::StartsWith(cursor, "#IND") || StringRange::StartsWith(cursor, "#QNAN")
        || StringRange::StartsWith(cursor, "#SNAN")) {
        Skip(cursor, *(cursor.first + 1) == 'I' ? 4 : 5);
        value = QuietNaN<T>();
        return true;
    }
    // Any other mark: the third character after '#' tells NaN ('D') from infinity.
    Skip(cursor, 3);
    bool nan = !cursor.Empty() && *cursor.first == 'D';
    Skip(cursor, 1);
    value = nan ? QuietNaN<T>() : std::numeric_limits<T>::infinity();
    return nan;
}

// The digits are read from a local copy of the cursor and summed into a local value, so that
// neither goes through memory on every digit; the arithmetic is the reading's own, step by step.
template <typename T>
void ReadFloating(T& value, StringRange& cursor)
{
    value = 0;
    if (cursor.Empty())
        return;
    if (t_exactFloats && ReadExactly(value, cursor))
        return;
    const char* p = cursor.first;
    const char* const end = cursor.first + cursor.Size();
    bool negative = *p == '-';
    if (negative)
        ++p;
    // The C library's own spellings of the non-finite values; a digit is by far the likeliest
    // start, and it starts neither.
    const bool letter = p < end && (*p | 0x20) >= 'a' && (*p | 0x20) <= 'z';
    if (letter) {
        cursor.first = p;
        if (StringRange::StartsWithNoCase(cursor, "inf")) {
            Skip(cursor, StringRange::StartsWithNoCase(cursor, "infinity") ? 8 : 3);
            value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
            return;
        }
        if (StringRange::StartsWithNoCase(cursor, "nan")) {
            Skip(cursor, 3);
            value = QuietNaN<T>();
            return;
        }
    }
    T result = 0;
    while (p < end && IsDigit(*p)) {
        result = static_cast<T>(result * static_cast<T>(10) + static_cast<T>(*p - '0'));
        ++p;
    }
    cursor.first = p;
    if (ExponentFollows(cursor)) {
        // "%g" writes exponents after an integer part too (1e+006).
        ++cursor.first;
        result = ApplyExponent(result, cursor);
    } else if (p < end && *p == '.') {
        ++p;
        T scale = static_cast<T>(0.1);
        while (p < end && IsDigit(*p)) {
            result = static_cast<T>(result + static_cast<T>(*p - '0') * scale);
            scale = static_cast<T>(static_cast<double>(scale) * 0.1);
            ++p;
        }
        cursor.first = p;
        if (p < end && *p == '#') {
            if (ReadMark(result, cursor)) {
                value = result;
                return;
            }
        } else if (p < end && (*p == 'e' || *p == 'E')) {
            ++cursor.first;
            result = ApplyExponent(result, cursor);
        }
    }
    value = negative ? -result : result;
}

// The engine's files spell exponents with three digits (1e+006): a two-digit exponent at the end of
// text gains a leading zero. Returns the new end.
char* WidenExponent(char* text, char* end)
{
    if (end - text >= 4 && (end[-3] == '+' || end[-3] == '-') && end[-4] == 'e') {
        end[0] = end[-1];
        end[-1] = end[-2];
        end[-2] = '0';
        ++end;
    }
    return end;
}

// The C library's "%g" of a finite float (six significant digits, rounded half to even on the
// exact value, trailing zeros dropped) written from integer arithmetic, for the magnitudes data
// holds; returns null, with nothing written, outside them. A float is m * 2^e with m below 2^24:
// the six digits are that value times a power of ten, as an exact quotient with its remainder.
char* WriteSixDigits(float value, char* out)
{
    using u128 = unsigned __int128;
    constexpr int Digits = 6;
    // Powers of ten while they fit in 64 bits.
    static constexpr std::uint64_t Tens[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
        100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
        100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
        10000000000000000000ull};
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 31;
    const int field = static_cast<int>((bits >> 23) & 0xFF);
    if (field == 0) {
        if (bits << 1)
            return nullptr; // subnormal
        if (negative)
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int e = field - 150;
    // The power of ten of the value, near floor(log10(2) * (e + 23)); corrected below.
    int exponent = ((e + 23) * 78913) >> 18;
    std::uint64_t digits = 0;
    for (;;) {
        // digits = m * 2^e * 10^scale, rounded half to even. From about 1e-14 to 1e19 the
        // numerator and the divisor stay within 128 bits and the powers of ten within the table.
        const int scale = Digits - 1 - exponent;
        if (scale > 19 || scale < -13)
            return nullptr;
        u128 quotient;
        u128 twice;
        u128 divisor;
        if (scale >= 0 && e < 0) {
            // The divisor is a power of two: a shift and a mask.
            const u128 numerator = static_cast<u128>(m) * Tens[scale];
            quotient = numerator >> -e;
            divisor = static_cast<u128>(1) << -e;
            twice = (numerator & (divisor - 1)) * 2;
        } else {
            u128 numerator = m;
            divisor = 1;
            if (scale >= 0)
                numerator *= Tens[scale];
            else
                divisor = Tens[-scale];
            if (e >= 0)
                numerator <<= e;
            else
                divisor <<= -e;
            quotient = numerator / divisor;
            twice = (numerator - quotient * divisor) * 2;
        }
        if (quotient >= Tens[Digits]) {
            ++exponent;
            continue;
        }
        if (quotient < Tens[Digits - 1]) {
            --exponent;
            continue;
        }
        digits = static_cast<std::uint64_t>(quotient);
        if (twice > divisor || (twice == divisor && (digits & 1)))
            ++digits;
        break;
    }
    if (digits == Tens[Digits]) {
        digits = Tens[Digits - 1];
        ++exponent;
    }
    char text[Digits];
    for (int i = Digits - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    int used = Digits;
    while (used > 1 && text[used - 1] == '0')
        --used;
    if (negative)
        *out++ = '-';
    if (exponent < -4 || exponent >= Digits) {
        *out++ = text[0];
        if (used > 1) {
            *out++ = '.';
            std::memcpy(out, text + 1, static_cast<std::size_t>(used - 1));
            out += used - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        *out++ = static_cast<char>('0' + magnitude / 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
        return out;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        std::memcpy(out, text, static_cast<std::size_t>(used));
        return out + used;
    }
    const int whole = exponent + 1;
    std::memcpy(out, text, static_cast<std::size_t>(whole));
    out += whole;
    if (used > whole) {
        *out++ = '.';
        std::memcpy(out, text + whole, static_cast<std::size_t>(used - whole));
        out += used - whole;
    }
    return out;
}

// "%g", with the non-finite values and the three-digit exponents spelled as the engine's data
// files hold them; the shortest exact form instead while exact text is asked for. The general form
// of to_chars with six digits is "%g" of the C library, done without parsing a format.
template <typename T>
void WriteFloating(T value, StringBuilder& builder)
{
    if (std::isinf(value)) {
        AppendText(builder, value < 0 ? "-1.#INF" : "1.#INF");
        return;
    }
    if (std::isnan(value)) {
        AppendText(builder, std::signbit(value) ? "-1.#IND" : "1.#QNAN");
        return;
    }
    char text[40];
    char* end = nullptr;
    if (t_exactFloats)
        end = std::to_chars(text, text + 32, value).ptr;
    else if constexpr (std::is_same_v<T, float>)
        end = WriteSixDigits(value, text);
    if (!end)
        end = std::to_chars(text, text + 32, static_cast<double>(value), std::chars_format::general, 6).ptr;
    end = WidenExponent(text, end);
    builder.Append(StringRange(text, end - 1));
}

}

void TextForm<bool>::Write(bool value, StringBuilder& builder)
{
    AppendText(builder, value ? "true" : "false");
}

void TextForm<bool>::Read(bool& value, StringRange& cursor)
{
    // The spellings the engine writes are tested first, in place; other cases fold letters.
    if (StartsWithLiteral(cursor, "true")) {
        value = true;
        Skip(cursor, 4);
    } else if (StartsWithLiteral(cursor, "false")) {
        value = false;
        Skip(cursor, 5);
    } else if (StringRange::StartsWithNoCase(cursor, "false")) {
        value = false;
        Skip(cursor, 5);
    } else if (StringRange::StartsWithNoCase(cursor, "true")) {
        value = true;
        Skip(cursor, 4);
    } else {
        LF_ERROR("bool must be 'false' or 'true', String was %.*s", static_cast<int>(cursor.Size()), cursor.first);
    }
}

// The integer types' text forms differ only in their type.
#define LF_INTEGER_TEXT_FORM(Type)                                                                                     \
    void TextForm<Type>::Write(Type value, StringBuilder& builder)                                                     \
    {                                                                                                                  \
        WriteInteger(value, builder);                                                                                  \
    }                                                                                                                  \
    void TextForm<Type>::Read(Type& value, StringRange& cursor)                                                        \
    {                                                                                                                  \
        ReadInteger(value, cursor);                                                                                    \
    }

LF_INTEGER_TEXT_FORM(i8)
LF_INTEGER_TEXT_FORM(i16)
LF_INTEGER_TEXT_FORM(i32)
LF_INTEGER_TEXT_FORM(i64)
LF_INTEGER_TEXT_FORM(u8)
LF_INTEGER_TEXT_FORM(u16)
LF_INTEGER_TEXT_FORM(u32)
LF_INTEGER_TEXT_FORM(u64)

#undef LF_INTEGER_TEXT_FORM

void TextForm<float>::Write(float value, StringBuilder& builder)
{
    WriteFloating(value, builder);
}

void TextForm<float>::Read(float& value, StringRange& cursor)
{
    ReadFloating(value, cursor);
}

void TextForm<double>::Write(double value, StringBuilder& builder)
{
    WriteFloating(value, builder);
}

void TextForm<double>::Read(double& value, StringRange& cursor)
{
    ReadFloating(value, cursor);
}

double ReadNumber(StringRange& cursor)
{
    double value = 0;
    ReadFloating(value, cursor);
    return value;
}

ExactFloatText::ExactFloatText() : m_wasExact(t_exactFloats)
{
    t_exactFloats = true;
}

ExactFloatText::~ExactFloatText()
{
    t_exactFloats = m_wasExact;
}

}
