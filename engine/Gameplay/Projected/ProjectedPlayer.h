#pragma once
// The avatar of the 2D mode as it stands on the surfaces of the 3D level: its place is kept
// relative to the surface object under it, so that it moves with that object, with a checkpoint
// place to return to after a death in 2D. Least version until the projected player arrives: the
// data members, the places, the surface following and the collision offset; casting onto the
// level from the first-person camera comes with the renderer's camera and the ray casts.
#include "Containers/Array.h"
#include "GameObject/GameObjectHandle.h"
#include "GameObject/ObjectComponent.h"
#include "Math/Vector.h"

namespace Orlavane {

class ProjectedPlayer : public ObjectComponent {
public:
    LF_OBJECT(ProjectedPlayer)

    // A circle tested against the physics image before a switch to 2D; offset from the avatar's
    // projected position, both in device units (x and y count).
    struct Circle {
        Vector m_offset;
        float m_radius = 0.0f;
    };

    // Where the avatar stands: the surface object, the position in that object's model space and
    // the surface normal there.
    struct Placement {
        GameObjectHandle m_surface;
        Vector m_localPosition;
        Vector m_normal;
    };

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}

    // Follows the surface: while it lives and no level change is under way, the owner's position
    // becomes the local position carried by the surface's world matrix. dt is not used.
    void Update(float dt);

    void SaveCheckpoint() { m_checkpoint = m_current; }
    void RestoreCheckpoint() { m_current = m_checkpoint; }

    // Vertical distance from the 2D body centre up to "Player2D"'s position.
    float m_collisionOffset = 0.0f;
    // How high above its position the renderer draws the sprite.
    float m_spriteOffset = 0.0f;
    float m_feetOffset = 0.0f;
    int m_feetTexHeight = 0;
    int m_collidingPixelCountTolerance = 0;
    Array<Circle> m_collisionCircles;

    Placement m_current;
    Placement m_checkpoint;
    bool m_blocked = false;
    bool m_cannotProject = false;
};

LF_META_DECLARE(ProjectedPlayer)
LF_META_DECLARE(ProjectedPlayer::Circle)
LF_META_DECLARE(Array<ProjectedPlayer::Circle>)

// (0, m_collisionOffset, 0, 0) of the object "ProjectedPlayer", or zero without that object.
Vector GetProjectedPlayerCollisionOffset();
// Re-places "ProjectedPlayer" where the first-person view through point (device coordinates)
// meets the level. It needs the first-person camera and the ray casts; until they exist it does
// nothing, as it does without the objects "ProjectedPlayer" and "Player".
void PlaceProjectedPlayerAtScreenPoint(const Vector& point);

}
