#include "Containers/HashMap.h"
#include "Math/Float4Key.h"
#include "Math/IVector2.h"
#include "Math/RGBA.h"
#include "Math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Orlavane;

TEST(Vector, ArithmeticActsOnAllFourLanes)
{
    const Vector a(1, 2, 3, 4);
    const Vector b(10, 20, 30, 40);
    EXPECT_EQ(a + b, Vector(11, 22, 33, 44));
    EXPECT_EQ(b - a, Vector(9, 18, 27, 36));
    EXPECT_EQ(-a, Vector(-1, -2, -3, -4));
    EXPECT_EQ(a * 2.0f, Vector(2, 4, 6, 8));
    EXPECT_EQ(0.5f * b, Vector(5, 10, 15, 20));
    EXPECT_EQ(b / 10.0f, Vector(1, 2, 3, 4));
    EXPECT_EQ(Dot(a, b), 300.0f);
    EXPECT_EQ(Dot3(a, b), 140.0f);
    EXPECT_EQ(Length(Vector(1, 2, 2, 4)), 5.0f);
    EXPECT_EQ(Length3(Vector(2, 3, 6, 100)), 7.0f);

    Vector lanes;
    for (int lane = 0; lane < 4; ++lane) {
        lanes[lane] = static_cast<float>(lane + 1);
    }
    EXPECT_EQ(lanes, a);
}

TEST(Vector, CrossProductIsRightHandedWithZeroW)
{
    struct Case {
        Vector a, b, out;
    };
    const Case cases[] = {
        {Vector::s_unitX, Vector::s_unitY, Vector::s_unitZ},
        {Vector::s_unitY, Vector::s_unitZ, Vector::s_unitX},
        {Vector::s_unitZ, Vector::s_unitX, Vector::s_unitY},
        {Vector::s_unitY, Vector::s_unitX, -Vector::s_unitZ},
        {Vector(1, 2, 3, 7), Vector(4, 5, 6, 9), Vector(-3, 6, -3, 0)},
        {Vector(2, 2, 2, 1), Vector(4, 4, 4, 1), Vector::s_zero},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cross(c.a, c.b), c.out);
    }
}

TEST(Vector, EqualityIsFloatEqualityPerLane)
{
    EXPECT_FALSE(Vector(1, 2, 3, 4) == Vector(1, 2, 3, 5)); // differs only in w
    EXPECT_TRUE(Vector(0, 0, 0, 0) == Vector::s_signMask); // -0 equals 0
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Vector(nan, 0, 0, 0) == Vector(nan, 0, 0, 0));
}

TEST(Vector, ConstantsAndLayout)
{
    EXPECT_EQ(alignof(Vector), 16u);
    EXPECT_EQ(sizeof(Vector), 16u);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_TRUE(std::signbit(Vector::s_signMask[lane]));
        EXPECT_TRUE(std::isinf(Vector::s_infinity[lane]) && Vector::s_infinity[lane] > 0);
    }
    EXPECT_EQ(Vector::s_oneXYZ, Vector(1, 1, 1, 0));
    EXPECT_EQ(Vector::s_one, Vector(1, 1, 1, 1));
    EXPECT_EQ(Vector::s_unitW, Vector(0, 0, 0, 1));
    EXPECT_EQ(Vector(), Vector::s_zero);
}

TEST(Float4Key, AlignedAndUnalignedHashesAgree)
{
    struct Case {
        Vector v;
        uint32_t hash;
    };
    // Expected values worked out from the lane mix and the final fold.
    const Case cases[] = {
        {Vector(0, 0, 0, 0), 0x0u},
        {Vector(1, 2, 3, 4), 0xA408813Fu},
        {Vector(1, 0, 0, 0), 0x16C914FAu},
    };
    alignas(16) unsigned char buffer[32];
    for (const Case& c : cases) {
        EXPECT_EQ(HashVector(c.v), c.hash);
        std::memcpy(buffer + 3, &c.v, sizeof c.v);
        EXPECT_EQ(HashFloat4(reinterpret_cast<const float*>(buffer + 3)), c.hash);
    }
    EXPECT_NE(HashVector(Vector(1, 2, 3, 4)), HashVector(Vector(4, 3, 2, 1.5f)));
}

TEST(Float4Key, EqualKeysHashAlike)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float a[4] = {0.0f, 1.0f, -0.0f, 2.0f};
    const float b[4] = {-0.0f, 1.0f, 0.0f, 2.0f};
    const float n[4] = {nan, 1.0f, 0.0f, 2.0f};
    EXPECT_TRUE(Float4Equal(a, b));
    EXPECT_EQ(HashFloat4(a), HashFloat4(b)); // -0 and 0 are one key
    EXPECT_FALSE(Float4Equal(n, n));
    EXPECT_TRUE(Float4Equal(Vector(1, 2, 3, 4), Vector(1, 2, 3, 4)));
    EXPECT_FALSE(Float4Equal(Vector(1, 2, 3, 4), Vector(1, 2, 3, 5)));
}

TEST(RGBA, BytesReadAsARGBNumber)
{
    RGBA colour;
    colour.a = 255;
    colour.r = 1;
    colour.g = 2;
    colour.b = 3;
    EXPECT_EQ(colour.ToARGB(), 0xFF010203u);
    uint32_t bytes;
    static_assert(sizeof colour == sizeof bytes);
    std::memcpy(&bytes, &colour, sizeof bytes);
    EXPECT_EQ(bytes, 0xFF010203u); // little-endian: blue is byte 0

    const RGBA pink(0xFFFF1493u);
    EXPECT_EQ(pink.a, 255);
    EXPECT_EQ(pink.r, 0xFF);
    EXPECT_EQ(pink.g, 0x14);
    EXPECT_EQ(pink.b, 0x93);
    EXPECT_EQ(pink.ToARGB(), 0xFFFF1493u);
}

TEST(IVector2, ComponentArithmetic)
{
    EXPECT_EQ(IVector2(3, -4) + IVector2(1, 1), IVector2(4, -3));
    EXPECT_EQ(IVector2(3, -4) - IVector2(1, 1), IVector2(2, -5));
    EXPECT_NE(IVector2(1, 2), IVector2(2, 1));
    EXPECT_EQ(IVector2(), IVector2(0, 0));
    EXPECT_EQ(sizeof(IVector2), 8u);
}

TEST(Float4Key, VectorKeyedHashMap)
{
    HashMap<Vector, int> map;
    for (int i = 0; i < 40; ++i) {
        map.Insert(Vector(static_cast<float>(i), 0.5f, -1.0f, 1.0f), i);
    }
    for (int i = 0; i < 40; ++i) {
        const auto* cell = map.Find(Vector(static_cast<float>(i), 0.5f, -1.0f, 1.0f));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->value, i);
    }
    map.Insert(Vector(0.0f, 0.0f, 0.0f, 0.0f), 100);
    const auto* zero = map.Find(Vector::s_signMask); // -0 finds the 0 key
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->value, 100);
    EXPECT_EQ(map.Find(Vector(1.0f, 2.0f, 3.0f, 4.0f)), nullptr);
}
