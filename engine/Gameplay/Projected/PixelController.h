#pragma once
// The 2D platformer controller of "Player2D". It steps the avatar over the physics image at a
// fixed rate: walking with an acceleration ramp, jumping with a grace time after leaving the
// ground and a shorter jump when "Jump" is let go, gravity with a terminal speed, circle samples
// of the body, head and feet against solid pixels, stepping up low ledges, pushing out of solid
// pixels, death on deadly pixels, when crushed or off screen, checkpoints, and pixel triggers.
// Positions, speeds and radii are in device units of the 2D view (x and y from -1 to 1, y up);
// the body centre is the owner's position less the avatar's collision offset. Main thread only.
#include "GameObject/GameObjectHandle.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Gameplay/Projected/PixelGrid.h"
#include "Math/Vector.h"

namespace Orlavane {

class PixelController : public GameplayUpdateBase {
public:
    LF_OBJECT(PixelController)

    static constexpr u16 Grounded = 2;
    static constexpr u16 Jumping = 4;
    // A frame is cut into at most this many steps; the rest of it makes one last step.
    static constexpr u32 MaxStepsPerFrame = 1024;

    // Not touching the ground since forever.
    PixelController();

    // Takes the renderer's image when there is one, listens for "Jump" on the space and for
    // "PhysicsData" on the engine; the respawn point is where the owner stands.
    void OnInitialize(GameObject* space, Engine* engine) override;
    // Pauses the avatar's animation.
    void OnUninitialize(GameObject* space, Engine* engine) override;
    // Cuts dt into steps of 1 / m_fixedFPS (the whole of dt without a fixed rate, or with a rate
    // that is not positive) and a last, shorter one; nothing is carried to the next frame.
    void Update(float dt) override;
    // One step of dt seconds.
    void Step(float dt);

    // "Jump" on the space: accepted while grounded within m_jumpMaxDelay of last touching the
    // ground, unless the space is paused.
    void OnJump();
    // The image of "PhysicsData"; width and height are read as numbers.
    void OnPhysicsData(const Array<PhysicsID>* pixels, u32 width, u32 height);

    // Death: the death animation, "KillPlayer2D" to "MainSpace", and a respawn 0.5 s later through
    // the owner's ActionList (at once, reported, without one). Nothing happens while dead or
    // without "ProjectedPlayer".
    void Kill();
    // With a 3D player, back to 3D with the avatar at its checkpoint; without one, the avatar stands
    // at the respawn point and a direction held through the death does not walk it until let go.
    void Respawn();
    // The current place becomes the one to respawn at: the step sets it where the avatar comes to
    // stand with all its feet, the wide ones too, on ground, its head free, touching nothing deadly
    // or moving.
    void SetCheckpoint();
    // Stands the avatar at rest at point (device coordinates, x and y), which becomes its last
    // safe place and the place to respawn at.
    void PlaceAt(const Vector& point);

    // Whether an avatar of this controller's shape put at point (device coordinates, x and y, less
    // the collision offset for its body centre) on grid stands there from its first steps: it falls
    // straight onto what is under it, steps up out of the ground it rests in with its head free,
    // and is neither crushed nor touching anything deadly there. Changes nothing.
    bool StandsAt(const PixelGrid& grid, const Vector& point) const;

    bool IsDead() const { return m_dead; }
    bool IsGrounded() const { return (m_flags & Grounded) != 0; }
    bool IsJumping() const { return (m_flags & Jumping) != 0; }

    // Reflected, in registration order.
    Vector m_gravity;
    float m_jumpVel = 0.0f;
    float m_jumpMinTime = 1.0f;
    float m_jumpMaxDelay = 0.05f;
    float m_maxStep = 0.0f;
    float m_maxPush = 0.0f;
    float m_radius = 0.03f;
    float m_respawnCheckRadius = 0.05f;
    float m_termVel = 100.0f;
    float m_moveAccelTime = 1.0f;
    float m_maxMoveSpeed = 0.4f;
    float m_feetRadius = 0.01f;
    float m_feetOffset = 0.0f;
    float m_feetHeight = 0.0f;
    bool m_fixedTimeStep = true;
    int m_fixedFPS = 120;
    float m_slope = 0.0f;
    float m_headRadius = 0.0f;
    float m_headHeight = 0.0f;
    float m_deathRadius = 0.0f;
    float m_jumpDecel = 0.0f;

    // Run-time state; copies take it along.
    Vector m_velocity;
    float m_moveSpeed = 0.0f;
    float m_moveTimer = 0.0f;
    float m_jumpTimer = 0.0f;
    float m_airTimer;
    u16 m_flags = 0;
    bool m_dead = false;
    // Respawned in 2D: "Left" and "Right" walk it once both have been let go.
    bool m_waitForRelease = false;
    Vector m_lastSafePosition;
    Vector m_respawnPoint;
    PixelGrid m_grid;

private:
    // Colours of the samples in debug drawing: the body (and the step's arrow and respawn point),
    // the death circle and nearest point, feet and head, and the probes.
    static constexpr u32 StepColour = 0xFF00FF00u;
    static constexpr u32 DeathColour = 0xFFFF0000u;
    static constexpr u32 FeetAndHeadColour = 0xFFFF00FFu;
    static constexpr u32 ProbeColour = 0xFFFFFF00u;

    // One circle query, queued for debug drawing (in device units) while that is shown.
    bool Sample(const Vector& centre, float radius, u16 mask, u32 colour, Vector* nearest) const;
    bool Body(const Vector& p, float radius, u16 mask, Vector* nearest = nullptr, u32 colour = StepColour) const;
    bool Head(const Vector& p, float radius, u16 mask, Vector* nearest = nullptr) const;
    // How many of the three feet touch.
    int Feet(const Vector& p, u16 mask, u32 colour = FeetAndHeadColour) const;
    // Whether both wide feet touch solid pixels.
    bool WideFeet(const Vector& p) const;
    // Whether solid pixels lie at the feet under both halves of the body: the opening under it, if
    // any, is narrower than the body.
    bool Bridges(const Vector& p) const;
    bool WallAhead(const Vector& p) const;
    // Whether both the body and the head at c are free of solid pixels.
    bool IsFree(const Vector& c) const;

    // Lifts p onto the ledge under it when the body is in solid pixels and there is room within
    // height; false when it finds none (p may have been lifted on the way).
    bool StepUp(Vector& p, float height) const;
    // The fixed step's length, or the frame's when the controller steps by frames.
    float StepLength(float dt) const;
    // Moves p out of solid pixels, or back to the last safe position.
    void PushOut(Vector& p, bool headHit, const Vector& headNear);
    // The first free place from + direction x radius x k, for k from first in steps of 0.02 below
    // first + 1, becomes p and the last safe position; without one p goes back to the last safe
    // position.
    void SearchFree(Vector& p, const Vector& from, const Vector& direction, float radius, float first);
    // The horizontal move and the blocking tests of a step.
    void MoveAcross(Vector& p, float dt);
    // The arrow from the step's start toward the nearest solid point, and that point.
    void DrawCollision(const Vector& start, const Vector& bodyNear) const;
    void ReadInput(float dt, bool credits);
    void Animate(float dt, bool credits);
    void FirePixelTriggers(const Vector& p);
    // "ProjectedPlayer", found by name only when the one found last is gone.
    GameObject* Avatar();

    GameObjectHandle m_avatar;
};

LF_META_DECLARE(PixelController)

}
