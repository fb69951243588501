#pragma once
// The attributes of one debug primitive, and the primitive kinds that carry them. A draw call
// copies the current attributes into a new primitive, which the caller may edit at once; the
// attribute stack holds plain records of the same layout.
#include "Math/Matrix.h"
#include "Math/RGBA.h"
#include "Math/Vector.h"

namespace Orlavane::Debug {

struct alignas(16) AttribData {
    AttribData() = default;
    AttribData(const AttribData&) = default;
    // Copies every field; the target keeps its own kind.
    AttribData& operator=(const AttribData&) = default;
    virtual ~AttribData() = default;

    // Emits the primitive's lines into the current line set, its alpha scaled by fade; a plain
    // record has no lines.
    virtual void Build(float fade) { (void)fade; }

    // A line's start; the centre of every other primitive.
    Vector m_position;
    // Point arms' half-lengths, circle and sphere radii, box edge lengths, or a line's head scale.
    Vector m_size{0.2f, 0.2f, 0.2f, 0.0f};
    // Applied to circles, spheres and boxes after the scaling by m_size.
    Matrix m_transform = Matrix::s_identity;
    // The primitive's colour; a line's colour at its start.
    RGBA m_color{0xFFFFFFFFu};
    // The rest of a line and its head.
    RGBA m_endColor{0xFFFFFFFFu};
    bool m_fade = false;
    bool m_arrowHead = false;
    // Clip coordinates, drawn without the camera or depth test.
    bool m_screenSpace = false;
    // World coordinates drawn without depth test.
    bool m_onTop = false;
    // Seconds the fade is measured against; 0 never fades.
    float m_duration = 0.0f;
    // Seconds left; the flush that takes it to 0 or below drops the primitive.
    float m_timeLeft = 0.0f;
};

struct LineType : AttribData {
    using AttribData::operator=;
    void Build(float fade) override;
    Vector m_end;
};

struct PointType : AttribData {
    using AttribData::operator=;
    void Build(float fade) override;
};

struct SphereType : AttribData {
    using AttribData::operator=;
    void Build(float fade) override;
};

struct CircleType : AttribData {
    using AttribData::operator=;
    void Build(float fade) override;
};

struct BoxType : AttribData {
    using AttribData::operator=;
    void Build(float fade) override;
};

}
