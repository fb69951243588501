#include "Gameplay/Animation/Interpolation.h"

#include "Containers/ReportError.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/RGBA.h"
#include "Math/Vector.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/Primitives/NumberConversion.h"
#include "Meta/Variants/RefVariant.h"

#include <cstdint>

namespace Orlavane {

namespace {

bool IsNumber(const Variant& value)
{
    return value.GetType() && value.GetType()->HasComponent<MetaNumber>();
}

template <typename T>
bool Is(const Variant& value)
{
    return value.GetType() == GetMetaData<T>();
}

template <typename T>
const T& As(const Variant& value)
{
    return *static_cast<const T*>(value.GetData());
}

double NumberOf(const Variant& value)
{
    return RefVariant::FromVariant(value).ToNumber();
}

// Each product truncated on its own, the sum kept in 8 bits.
std::uint8_t Channel(std::uint8_t a, std::uint8_t b, float t)
{
    return static_cast<std::uint8_t>(
        TruncateToI32(static_cast<float>(b) * t) + TruncateToI32(static_cast<float>(a) * (1.0f - t)));
}

// Whether second is of the kind the first value's branch needs; reports it when not.
bool Matches(bool matches, const char* first, const char* kind, const char* second)
{
    if (!matches)
        LF_ERROR("'%s' is %s, but '%s' isn't!", first, kind, second);
    return matches;
}

// The shared part of AddValue and SubtractValue; inverse selects the subtraction of a matrix.
void Combine(Variant& value, const Variant& other, double sign, const char* otherName)
{
    if (value.Empty() || other.Empty())
        return;
    if (IsNumber(value)) {
        if (Matches(IsNumber(other), "value", "a number", otherName))
            value.Set(NumberOf(value) + sign * NumberOf(other));
    } else if (Is<Vector>(value)) {
        if (Matches(Is<Vector>(other), "value", "a vector", otherName))
            value.Set(sign > 0 ? As<Vector>(value) + As<Vector>(other) : As<Vector>(value) - As<Vector>(other));
    } else if (Is<Matrix>(value)) {
        if (!Matches(Is<Matrix>(other), "value", "a matrix", otherName))
            return;
        Matrix factor = As<Matrix>(other);
        if (sign < 0 && !Matrix::Inverse(factor, factor)) {
            LF_ERROR("'%s' is a singular matrix; the value stays as it was.", otherName);
            return;
        }
        value.Set(As<Matrix>(value) * factor);
    }
}

}

Variant Interpolate(const Variant& a, const Variant& b, float t)
{
    if (IsNumber(a)) {
        if (Matches(IsNumber(b), "a", "a number", "b")) {
            long double from = NumberOf(a);
            long double to = NumberOf(b);
            return Variant::Of(static_cast<double>(from * (1.0L - t) + to * t));
        }
    } else if (Is<Vector>(a)) {
        if (Matches(Is<Vector>(b), "a", "a vector", "b"))
            return Variant::Of(As<Vector>(a) * (1.0f - t) + As<Vector>(b) * t);
    } else if (Is<RGBA>(a)) {
        if (Matches(Is<RGBA>(b), "a", "a RGBA", "b")) {
            const RGBA& from = As<RGBA>(a);
            const RGBA& to = As<RGBA>(b);
            RGBA result;
            result.r = Channel(from.r, to.r, t);
            result.g = Channel(from.g, to.g, t);
            result.b = Channel(from.b, to.b, t);
            result.a = Channel(from.a, to.a, t);
            return Variant::Of(result);
        }
    } else if (Is<Matrix>(a)) {
        if (Matches(Is<Matrix>(b), "a", "a matrix", "b")) {
            Quaternion q =
                Quaternion::Slerp(Quaternion::FromMatrix(As<Matrix>(a)), Quaternion::FromMatrix(As<Matrix>(b)), t);
            return Variant::Of(Matrix::RotationQuaternion(q));
        }
    }
    return a;
}

void AddValue(Variant& value, const Variant& addition)
{
    Combine(value, addition, 1.0, "addition");
}

void SubtractValue(Variant& value, const Variant& subtraction)
{
    Combine(value, subtraction, -1.0, "subtraction");
}

}
