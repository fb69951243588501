#include "Math/Quaternion.h"

#include "Math/Matrix.h"

#include <cmath>

namespace Orlavane {

Quaternion Quaternion::FromMatrix(const Matrix& m)
{
    const float m00 = m.m_0.x, m01 = m.m_0.y, m02 = m.m_0.z;
    const float m10 = m.m_1.x, m11 = m.m_1.y, m12 = m.m_1.z;
    const float m20 = m.m_2.x, m21 = m.m_2.y, m22 = m.m_2.z;
    const float trace = m00 + m11 + m22;

    // Divide by the largest of 4w, 4x, 4y, 4z so the square root never sees a small argument.
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f); // 4w
        return Quaternion((m12 - m21) / s, (m20 - m02) / s, (m01 - m10) / s, 0.25f * s);
    }
    if (m00 >= m11 && m00 >= m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22); // 4x
        return Quaternion(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m12 - m21) / s);
    }
    if (m11 >= m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22); // 4y
        return Quaternion((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m20 - m02) / s);
    }
    const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11); // 4z
    return Quaternion((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m01 - m10) / s);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }

    float weightA = 1.0f - t;
    float weightB = t;
    // Nearly equal ends: sin(angle) vanishes, and the straight blend is as accurate.
    if (cosine < 0.9999f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        weightA = std::sin((1.0f - t) * angle) / sine;
        weightB = std::sin(t * angle) / sine;
    }
    weightB *= sign;
    return Quaternion(weightA * a.x + weightB * b.x, weightA * a.y + weightB * b.y, weightA * a.z + weightB * b.z,
        weightA * a.w + weightB * b.w);
}

}
