#pragma once
// Four 32-bit floats in one aligned 16-byte unit: positions, directions and colours.
#include "Meta/MetaOf.h"

#include <cmath>
#include <limits>

namespace Orlavane {

// Three-dimensional positions and directions use x, y and z; w rides along, and every operation
// acts on all four lanes unless its name says otherwise.
struct alignas(16) Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector() = default;
    constexpr Vector(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Lane 0 is x, lane 3 is w; the index must lie in 0..3.
    constexpr float& operator[](int lane) { return this->*s_lanes[lane]; }
    constexpr float operator[](int lane) const { return this->*s_lanes[lane]; }

    constexpr Vector& operator+=(const Vector& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector& operator-=(const Vector& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    // Shared constants of four-lane arithmetic.
    static const Vector s_signMask; // -0 in every lane
    static const Vector s_zero;
    static const Vector s_one;
    static const Vector s_oneXYZ; // (1, 1, 1, 0)
    static const Vector s_unitX;
    static const Vector s_unitY;
    static const Vector s_unitZ;
    static const Vector s_unitW;
    static const Vector s_infinity;

private:
    static constexpr float Vector::*s_lanes[4] = {&Vector::x, &Vector::y, &Vector::z, &Vector::w};
};

inline constexpr Vector Vector::s_signMask{-0.0f, -0.0f, -0.0f, -0.0f};
inline constexpr Vector Vector::s_zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector Vector::s_one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector Vector::s_oneXYZ{1.0f, 1.0f, 1.0f, 0.0f};
inline constexpr Vector Vector::s_unitX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector Vector::s_unitY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector Vector::s_unitZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector Vector::s_unitW{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vector Vector::s_infinity{std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::infinity()};

constexpr Vector operator+(Vector a, const Vector& b)
{
    return a += b;
}
constexpr Vector operator-(Vector a, const Vector& b)
{
    return a -= b;
}
constexpr Vector operator-(const Vector& a)
{
    return Vector(-a.x, -a.y, -a.z, -a.w);
}
constexpr Vector operator*(Vector a, float s)
{
    return a *= s;
}
constexpr Vector operator*(float s, Vector a)
{
    return a *= s;
}
constexpr Vector operator/(Vector a, float s)
{
    return a /= s;
}

// Lane-wise float equality: 0 equals -0 and a NaN equals nothing.
constexpr bool operator==(const Vector& a, const Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

constexpr float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float Dot3(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Three-dimensional cross product; the result's w is 0.
constexpr Vector Cross(const Vector& a, const Vector& b)
{
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// Lane-wise product.
constexpr Vector MultiplyLanes(const Vector& a, const Vector& b)
{
    return Vector(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
// Lane-wise absolute value.
inline Vector AbsLanes(const Vector& v)
{
    return Vector(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w));
}

inline float Length(const Vector& v)
{
    return std::sqrt(Dot(v, v));
}
inline float Length3(const Vector& v)
{
    return std::sqrt(Dot3(v, v));
}

// Reflected as plain data (registered in MathMeta.cpp).
LF_META_DECLARE(Vector)

}
