#pragma once
// The first-person controller of "Player": each frame it turns the player's view by the mouse or
// the right stick (yaw about the world's up, pitch about the camera's right axis, never past
// straight up or down) and sets the horizontal velocity of its RigidBody from the move bindings
// of its space; the physics integrates the position and applies gravity. It also tells the game
// audio the distance to "Goal3D" and, in the ending level, when the player starts or stops pushing a
// move.
// Main thread only.
#include "Containers/Array.h"
#include "GameObject/GameObjectHandle.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Math/Vector.h"

namespace Orlavane {

class Camera;
class GameplaySpace;
class Input;
class InputSpace;
class RigidBody;
class Transform;

// The keys of a space's move bindings ("MoveForwards", "MoveBackwards", "MoveLeft", "MoveRight",
// "Run"), found by name once and again whenever the space or its bindings change.
class MoveBindings {
public:
    enum Binding { Forwards, Backwards, Left, Right, Run, Count };

    // Finds the keys again when space is not the one they were found in or its bindings were
    // built again since.
    void Refresh(const InputSpace& space);
    // Whether a key of binding is held now or was pressed in this frame; system is the running
    // engine's input system (null: none is).
    bool IsDown(Binding binding, const Input* system) const;

private:
    const InputSpace* m_space = nullptr;
    u64 m_generation = 0;
    const Array<u32>* m_keys[Count] = {};
};

class PlayerController : public GameplayUpdateBase {
public:
    LF_OBJECT(PlayerController)

    // A player placed without a rotation looks along +Y with +Z up; listens for "Jump" on space.
    void OnInitialize(GameObject* space, Engine* engine) override;
    // One frame of look and move; dt in seconds (a step of 0 turns nothing and adds no speed).
    void Update(float dt) override;
    // The body stops when the controller is switched off.
    void OnDeactivate() override;
    // Adds the 3D player's jump speed (none) on a contact under its feet.
    void OnJump();

    // Radians of turn per unit of look input, before the mouse sensitivity.
    float m_rotateSpeed = 1.0f;
    // Top horizontal speed.
    float m_movementSpeed = 1.0f;
    // Horizontal acceleration per unit of move input.
    float m_movementAcc = 1.0f;
    // Factor on the horizontal velocity while "Run" is held.
    float m_runMult = 2.0f;
    // Factor on the right stick's look input.
    float m_controllerCameraSpeed = 1.0f;

private:
    // What a frame works on, found on the first frame and kept. An object's components are built
    // with it and never change, and a space destroys its objects before its own components go, so
    // the owner's parts live as long as the controller and the space's as long as its owner. A
    // copy (an object made from this one) finds its own.
    struct Parts {
        enum State { Unknown, Found, Missing };
        Parts() = default;
        Parts(const Parts&) {}
        Parts& operator=(const Parts&) { return *this; }

        State state = Unknown;
        GameObject* space = nullptr;
        Transform* transform = nullptr;
        RigidBody* body = nullptr;
        Camera* camera = nullptr;
        GameplaySpace* gameplay = nullptr;
        // Null when the space takes no input: the controller then waits.
        InputSpace* input = nullptr;
    };
    // Whether the owner and its space hold what the controller works on, filling m_parts on the
    // first call; told once when not.
    bool FindParts();
    // system is the running engine's input system (null: no input).
    void Look(const Parts& parts, const Input* system);
    // Sets the horizontal velocity and returns the wanted horizontal acceleration.
    Vector Move(const Parts& parts, const Input* system, float dt);
    void TellAudio(const Parts& parts, const Vector& wanted);

    Parts m_parts;
    // "Goal3D", found by name only when the one found last is gone.
    GameObjectHandle m_goal;
    MoveBindings m_bindings;
    // Whether the ending's cue last sent was the push's.
    bool m_pushing = false;
};

LF_META_DECLARE(PlayerController)

// The move input of the bindings and pad 0's left stick: z forward, x left. system is the running
// engine's input system (null: no input).
Vector GetMovementInput(const MoveBindings& bindings, const Input* system);

}
