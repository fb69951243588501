#include "../../Meta/MetaTestSupport.h"

#include "Graphics/GL/HalfFloat.h"
#include "Graphics/GL/VertexComponents.h"
#include "Meta/MetaClass.h"

#include <gtest/gtest.h>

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
