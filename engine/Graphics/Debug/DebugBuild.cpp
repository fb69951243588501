// The lines each kind of debug primitive is made of.
#include "Graphics/Debug/DebugLines.h"

#include <cmath>
#include <utility>

namespace Orlavane::Debug {

namespace {

// alpha × fade, truncated; a fade outside 0 to 1 (times edited by hand) or NaN stays in the byte.
u8 FadedAlpha(u8 alpha, float fade)
{
    const float faded = static_cast<float>(alpha) * fade;
    if (!(faded > 0.0f))
        return 0;
    return faded >= 255.0f ? 255 : static_cast<u8>(faded);
}

RGBA Faded(RGBA color, u8 alpha, float fade)
{
    color.a = FadedAlpha(alpha, fade);
    return color;
}

// A local point placed by diag(size) · transform, then moved to the centre.
struct Placement {
    Placement(const AttribData& record)
        : m_matrix(Matrix::Scale(record.m_size.x, record.m_size.y, record.m_size.z) * record.m_transform),
          m_centre(record.m_position)
    {
    }
    Vector operator()(float x, float y, float z) const { return Vector(x, y, z, 1.0f) * m_matrix + m_centre; }

    Matrix m_matrix;
    Vector m_centre;
};

// A unit circle from angle 0 around to 2π in 24 steps, through point(cos θ, sin θ). The angle is
// summed in single precision, as its bound is.
template <typename Point>
void Ring(const Point& point, RGBA color)
{
    constexpr float Step = 0.2617994f;
    constexpr float Bound = 6.2831855f;
    MoveTo(point(1.0f, 0.0f), color);
    for (float angle = Step; angle <= Bound; angle += Step)
        LineTo(point(static_cast<float>(std::cos(static_cast<double>(angle))),
                   static_cast<float>(std::sin(static_cast<double>(angle)))),
            color);
}

}

void LineType::Build(float fade)
{
    const RGBA rest = Faded(m_endColor, m_color.a, fade);
    if (!m_arrowHead) {
        MoveTo(m_position, m_color);
        LineTo(m_end, rest);
        return;
    }
    // d runs from the tip back along the line, the head's length; p1 and p2 span its square base.
    const Vector d = MultiplyLanes(m_position - m_end, m_size);
    const Vector up = d.x == 0.0f && d.y == 0.0f ? Vector(0.0f, 1.0f, 0.0f, 0.0f) : Vector(0.0f, 0.0f, 1.0f, 0.0f);
    Vector p1 = Cross(d, up);
    if (const float length = Length3(p1); length > 0.0f)
        p1 *= Length3(d) / 3.0f / length;
    Vector p2 = Cross(p1, d);
    if (const float length = Length3(p2); length > 0.0f)
        p2 *= Length3(p1) / length;
    const Vector base = m_end + d;

    MoveTo(m_position, m_color);
    LineTo(base, rest);
    const u16 apex = MoveTo(m_end, rest);
    const u16 plusP2 = LineTo(base + p2, rest);
    const u16 plusP1 = LineTo(base + p1, rest);
    const u16 minusP2 = LineTo(base - p2, rest);
    const u16 minusP1 = LineTo(base - p1, rest);
    // The base's last side, the other three edges from the apex and the diagonal through the base.
    for (const auto& [from, to] :
        {std::pair{minusP1, plusP2}, {apex, plusP1}, {apex, minusP2}, {apex, minusP1}, {minusP1, plusP1}}) {
        PushIndex(from);
        PushIndex(to);
    }
}

void PointType::Build(float fade)
{
    const RGBA color = Faded(m_color, m_color.a, fade);
    const Vector& c = m_position;
    MoveTo(c - Vector(m_size.x, 0.0f, 0.0f, 0.0f), color);
    LineTo(c + Vector(m_size.x, 0.0f, 0.0f, 0.0f), color);
    LineTo(c + Vector(0.0f, m_size.y, 0.0f, 0.0f), color);
    LineTo(c - Vector(0.0f, m_size.y, 0.0f, 0.0f), color);
    LineTo(c + Vector(0.0f, 0.0f, m_size.z, 0.0f), color);
    LineTo(c - Vector(0.0f, 0.0f, m_size.z, 0.0f), color);
}

void CircleType::Build(float fade)
{
    const Placement place(*this);
    Ring([&](float cosine, float sine) { return place(cosine, sine, 0.0f); }, Faded(m_color, m_color.a, fade));
}

void SphereType::Build(float fade)
{
    const Placement place(*this);
    const RGBA color = Faded(m_color, m_color.a, fade);
    Ring([&](float cosine, float sine) { return place(cosine, sine, 0.0f); }, color);
    Ring([&](float cosine, float sine) { return place(0.0f, cosine, sine); }, color);
    Ring([&](float cosine, float sine) { return place(sine, 0.0f, cosine); }, color);
}

void BoxType::Build(float fade)
{
    const Placement place(*this);
    const RGBA color = Faded(m_color, m_color.a, fade);
    for (float x : {0.5f, -0.5f}) {
        MoveTo(place(x, 0.5f, 0.5f), color);
        LineTo(place(x, 0.5f, -0.5f), color);
        LineTo(place(x, -0.5f, -0.5f), color);
        LineTo(place(x, -0.5f, 0.5f), color);
        LineTo(place(x, 0.5f, 0.5f), color);
    }
    for (const auto& [y, z] : {std::pair{0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}) {
        MoveTo(place(0.5f, y, z), color);
        LineTo(place(-0.5f, y, z), color);
    }
}

}
