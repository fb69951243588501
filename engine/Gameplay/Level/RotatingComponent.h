#pragma once
// Turns its object at a constant angular speed about a fixed world axis through its position:
// the rotation is always the starting rotation followed by a turn of Speed x the time run so far
// about Axis, so changing Speed or Axis re-bases the object as if the new values had applied from
// the start. Main thread only.
#include "Gameplay/GameplayUpdateBase.h"
#include "Math/Vector.h"

namespace Orlavane {

class RotatingComponent : public GameplayUpdateBase {
public:
    LF_OBJECT(RotatingComponent)

    // Turns the rotation the transform holds by Speed x dt about Axis; the axis is queued for
    // debug drawing as an arrow from the object.
    void Update(float dt) override;

    float GetSpeed() const { return m_speed; }
    // Radians per second; counter-clockwise seen from the tip of Axis.
    void SetSpeed(float speed);
    const Vector& GetAxis() const { return m_axis; }
    void SetAxis(const Vector& axis);

    float GetElapsed() const { return m_elapsed; }

private:
    // Undoes the turn so far about the old values, then turns again about the new ones.
    void Rebase(const Vector& oldAxis, float oldSpeed);

    float m_speed = 0.0f;
    Vector m_axis{1.0f, 0.0f, 0.0f, 0.0f};
    float m_elapsed = 0.0f;
};

LF_META_DECLARE(RotatingComponent)

}
