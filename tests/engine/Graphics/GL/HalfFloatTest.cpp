#include "../../Meta/MetaTestSupport.h"

#include "Graphics/GL/HalfFloat.h"
#include "Graphics/GL/VertexComponents.h"
#include "Meta/MetaClass.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

struct HalfCase {
    float value;
    u16 half;
    float back;
};

TEST(HalfFloatTest, ConvertsTheListedValuesBothWays)
{
    const float inf = std::numeric_limits<float>::infinity();
    const HalfCase cases[] = {
        {1.0f, 0x3C00, 1.0f},
        {-2.0f, 0xC000, -2.0f},
        {0.1f, 0x2E66, 0.0999755859375f},
        {0.5f, 0x3800, 0.5f},
        {65504.0f, 0x7BFF, 65504.0f},
        {65519.0f, 0x7BFF, 65504.0f},
        {65520.0f, 0x7C00, 65536.0f},
        {100000.0f, 0x7E1A, 99968.0f},
        {131008.0f, 0x7FFF, 131008.0f},
        {131040.0f, 0x7FFF, 131008.0f},
        {1e6f, 0x7FFF, 131008.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0x7FFF, 131008.0f},
        {-inf, 0xFFFF, -131008.0f},
        {std::ldexp(1.0f, -14), 0x0400, std::ldexp(1.0f, -14)},
        {std::ldexp(1.0f, -24), 0x0001, std::ldexp(1.0f, -24)},
        {std::ldexp(1.0f, -25), 0x0000, 0.0f},
        {3.0f * std::ldexp(1.0f, -25), 0x0002, std::ldexp(1.0f, -23)},
        {1e-10f, 0x0000, 0.0f},
        {-1e-10f, 0x8000, -0.0f},
        {-0.0f, 0x8000, -0.0f},
        {std::numeric_limits<float>::denorm_min(), 0x0000, 0.0f},
    };
    for (const HalfCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        EXPECT_EQ(FloatToHalf(c.value), c.half);
        float back = HalfToFloat(c.half);
        EXPECT_EQ(back, c.back);
        EXPECT_EQ(std::signbit(back), std::signbit(c.back));
    }
    EXPECT_EQ(HalfToFloat(0x03FF), 6.097555160522461e-05f);
    EXPECT_EQ(HalfToFloat(0x3555), 0.333251953125f);
}

// Every pattern names a finite value, and that value converts back to the same pattern.
TEST(HalfFloatTest, EveryPatternSurvivesTheRoundTrip)
{
    for (u32 h = 0; h <= 0xFFFF; ++h) {
        float value = HalfToFloat(static_cast<u16>(h));
        ASSERT_TRUE(std::isfinite(value)) << h;
        ASSERT_EQ(FloatToHalf(value), h) << h;
    }
}

// The conversion step by step, with a branch per case and the denormal shift done as a shift.
u16 SteppedFloatToHalf(u32 bits)
{
    const u32 sign = (bits >> 16) & 0x8000u;
    const u32 a = bits & 0x7FFFFFFFu;
    if (a > 0x47FFEFFFu)
        return static_cast<u16>(0x7FFFu | sign);
    u32 m = a - 0x38000000u;
    if (a < 0x38800000u) {
        const u32 shift = 113u - (a >> 23);
        m = shift >= 32u ? 0u : ((a & 0x7FFFFFu) | 0x800000u) >> shift;
    }
    return static_cast<u16>((((m + 0x0FFFu + ((m >> 13) & 1u)) >> 13) & 0x7FFFu) | sign);
}

// Float patterns, converted a block at a time as meshes convert their arrays (the loop that the
// compiler turns into vector code), against the stepped form: every pattern whose half is a
// denormal or in the lowest or the two highest exponents (ties, the bits a denormal's shift drops,
// the saturation edge), and a sample of every other class (every low-bit residue of each
// exponent, zeros, float denormals, infinities and NaN), with either sign.
TEST(HalfFloatTest, FloatPatternsConvertAsTheSteppedForm)
{
    struct Span {
        u32 first;
        u32 last;
        u32 step;
    };
    const Span spans[] = {
        {0x00000000u, 0x32FFFFFFu, 4099},
        {0x33000000u, 0x388FFFFFu, 1},
        {0x38900000u, 0x46FFFFFFu, 7},
        {0x47000000u, 0x48000FFFu, 1},
        {0x48001000u, 0x7FFFFFFFu, 4099},
        {0x7F800000u, 0x7F800000u, 1},
        {0xB3000000u, 0xB88FFFFFu, 5},
        {0xC7000000u, 0xC8000FFFu, 5},
        {0x80000000u, 0xFFFFFFFFu, 4099},
    };
    constexpr u32 Block = 1u << 16;
    std::vector<float> values(Block);
    std::vector<u16> halves(Block);
    u64 wrong = 0;
    u32 firstWrong = 0;
    for (const Span& span : spans) {
        u64 next = span.first;
        while (next <= span.last) {
            u32 count = 0;
            for (; count < Block && next <= span.last; ++count, next += span.step)
                values[count] = std::bit_cast<float>(static_cast<u32>(next));
            for (u32 i = 0; i < count; ++i)
                halves[i] = FloatToHalf(values[i]);
            for (u32 i = 0; i < count; ++i) {
                const u32 bits = std::bit_cast<u32>(values[i]);
                if (halves[i] != SteppedFloatToHalf(bits) && wrong++ == 0)
                    firstWrong = bits;
            }
        }
    }
    EXPECT_EQ(wrong, 0u) << "first at pattern " << std::hex << firstWrong << ": "
                         << FloatToHalf(std::bit_cast<float>(firstWrong)) << " where "
                         << SteppedFloatToHalf(firstWrong);
}

class VertexComponentsTest : public MetaTest {};

struct ComponentCase {
    MetaData* meta;
    const char* name;
    u32 size;
    std::vector<const char*> members;
    MetaData* memberType;
};

TEST_F(VertexComponentsTest, AreRegisteredWithTheirPatternsAsMembers)
{
    const ComponentCase cases[] = {
        {GetMetaData<Half2>(), "Half2", 4, {"x", "y"}, GetMetaData<i16>()},
        {GetMetaData<Half4>(), "Half4", 8, {"x", "y"}, GetMetaData<i16>()},
        {GetMetaData<Short2N>(), "Short2N", 4, {"x", "y"}, GetMetaData<i16>()},
        {GetMetaData<Short4N>(), "Short4N", 8, {"x", "y", "z", "w"}, GetMetaData<i16>()},
        {GetMetaData<UShort2N>(), "UShort2N", 4, {"x", "y"}, GetMetaData<u16>()},
        {GetMetaData<NoAlignVector2>(), "NoAlignVector2", 8, {"x", "y"}, GetMetaData<float>()},
        {GetMetaData<NoAlignVector3>(), "NoAlignVector3", 12, {"x", "y", "z"}, GetMetaData<float>()},
        {GetMetaData<NoAlignVector4>(), "NoAlignVector4", 16, {"x", "y", "z", "w"}, GetMetaData<float>()},
    };
    for (const ComponentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MetaData::FindByName(StringRange(c.name)), c.meta);
        EXPECT_EQ(c.meta->Size(), c.size);
        EXPECT_TRUE(c.meta->IsPlainData());
        const Array<RawMember>& members = c.meta->GetComponent<MetaClass>()->m_rawMembers;
        ASSERT_EQ(members.Size(), c.members.size());
        for (std::size_t i = 0; i < members.Size(); ++i) {
            EXPECT_STREQ(members[i].name.CStr(), c.members[i]);
            EXPECT_EQ(members[i].type, c.memberType);
            EXPECT_EQ(members[i].offset, i * c.memberType->Size());
        }
    }
}

}
