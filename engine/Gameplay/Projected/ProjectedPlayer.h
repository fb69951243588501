#pragma once
// The avatar of the 2D mode as it stands on the surfaces of the 3D level: its place is kept
// relative to the surface object under it, so that it moves with that object, with a checkpoint
// place to return to after a death in 2D. It is placed by casting a ray from the first-person
// camera of "Player" onto the nearest backdrop surface, and every physics image tells whether its
// circles touch a solid or deadly pixel there. Where a level's start leaves it (a portal's point,
// a restart, the level's data) it lands on the level's first image: in a place it can be projected
// from, over ground. Main thread only.
#include "Containers/Array.h"
#include "GameObject/GameObjectHandle.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Gameplay/Projected/PixelGrid.h"
#include "Math/Vector.h"

namespace Orlavane {

class Camera;

class ProjectedPlayer : public GameplayUpdateBase {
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

    // Announces itself to its space, saves the checkpoint and listens for the physics image and
    // for each level loaded.
    void OnInitialize(GameObject* space, Engine* engine) override;
    // Follows the surface: while it lives and no level change is under way, the owner's position
    // becomes the local position carried by the surface's world matrix. dt is not used.
    void Update(float dt) override;

    // Stands the avatar on surface at point (world space). A surface whose world matrix has no
    // inverse is reported and the placement stays as it was (false).
    bool PlaceOnSurface(GameObject* surface, const Vector& point, const Vector& normal);
    // Stands the avatar where the ray from origin along direction first meets a backdrop surface:
    // a projected object neither solid nor deadly, other than "Player", the avatar itself, "Goal"
    // and "DeathBorder". Fails, leaving the avatar as it was, without "Player" and its camera, for a
    // direction of no length or not finite, and when nothing is hit.
    bool CastOntoLevel(const Vector& origin, const Vector& direction);
    // Casts from the first-person eye through the avatar's current position.
    bool SnapFromPlayerCamera();
    // Casts from the first-person eye through point of its view (device coordinates, x and y).
    bool CastThroughScreenPoint(const Vector& point);
    // Whether a circle touches a solid or deadly pixel of grid around the avatar's projected
    // position; writes and returns the blocked flag. Without "Player" nothing blocks.
    bool TestProjection(const PixelGrid& grid);

    // Where an avatar that cannot be projected where it stands, or stands over no ground (over a
    // pit, over something deadly, over the view's bottom), goes on grid: the nearest place above
    // or beside where its circles touch nothing solid, deadly or triggering, solid ground lies
    // under it and under both sides of its widest circle, and the 2D avatar ("Player2D", or the
    // prototype it is made from) stands (PixelController::StandsAt); without one, where the
    // level's data put it. The checkpoint follows. Returns whether it moved.
    bool Land(const PixelGrid& grid);

    // Seen from elsewhere, the face of the avatar's own surface beside the edge it stands on can lie
    // before it (the front of a thin screen before the side the avatar was cast onto): the avatar
    // moves onto that face, at the same point of camera's picture, when it lies within the figure's
    // height of it. Returns whether it moved.
    bool StepOntoSeenFace(const Camera& camera);
    // Whether the avatar put back at its checkpoint could be projected from camera: it lies in the
    // view, the eye's ray meets the checkpoint's surface first there, and its circles touch nothing
    // solid or deadly in grid.
    bool CheckpointSeenFrom(const Camera& camera, const PixelGrid& grid) const;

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
    // The last projection test found a circle on a solid or deadly pixel.
    bool m_blocked = false;
    // Written by the game flow each frame, read by the renderer.
    bool m_cannotProject = false;
    // Where the level's data put the avatar.
    Vector m_levelStart;
    // Images of the level still to come before the avatar lands on one: the first drawn from
    // where the image before was (the player has settled), or the last of a few.
    u32 m_landingImages = 0;
    // The player's eye at the image before.
    Vector m_landingEye;

private:
    void OnPhysicsData(const Array<PhysicsID>* pixels, u32 width, u32 height);
    void OnLevelLoaded();
    // Whether the circles touch nothing solid, deadly or triggering at point (device coordinates).
    bool FreeAt(const PixelGrid& grid, const Vector& point) const;
    // The nearest place from the pixel (column, row) up or to either side where the avatar can be
    // projected over ground and the 2D avatar stands, in device coordinates; false without one.
    bool FindLanding(const PixelGrid& grid, i32 column, i32 row, Vector& landing) const;
};

LF_META_DECLARE(ProjectedPlayer)
LF_META_DECLARE(ProjectedPlayer::Circle)
LF_META_DECLARE(Array<ProjectedPlayer::Circle>)

// (0, m_collisionOffset, 0, 0) of the object "ProjectedPlayer", or zero without that object.
Vector GetProjectedPlayerCollisionOffset();
// Re-places "ProjectedPlayer" where the first-person view through point (device coordinates, x and
// y) meets the level, casting from the eye. Does nothing without "ProjectedPlayer" or the camera of
// "Player".
void PlaceProjectedPlayerAtScreenPoint(const Vector& point);
// point (device coordinates) moved inside the deadly frame of the 2D mode by the reach of the 2D
// avatar's body and head, which the frame kills: an avatar put there and projected at once does not
// die before it has landed. point itself without the camera of "Player".
Vector InsideDeathBorder(const Vector& point);
// The Camera of "Player", or null (not reported).
Camera* FindPlayerCamera();

}
