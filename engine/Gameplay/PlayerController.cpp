#include "Gameplay/PlayerController.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Input/Input.h"
#include "Input/InputSpace.h"
#include "Math/Matrix.h"
#include "Math/Orthonormal.h"
#include "Meta/MetaClassBuilder.h"
#include "Physics/CollisionPair.h"
#include "Physics/RigidBody.h"
#include "Platform/Window/Window.h"

#include <cmath>
#include <cstring>

namespace Orlavane {

namespace {

void RegisterPlayerControllerMeta(MetaData* meta)
{
    RegisterComponent<PlayerController>(meta);
    MetaClassBuilder<PlayerController> metaClass(meta);
    LF_META_MEMBER(metaClass, m_rotateSpeed, 0);
    LF_META_MEMBER(metaClass, m_movementSpeed, 0);
    LF_META_MEMBER(metaClass, m_movementAcc, 0);
    LF_META_MEMBER(metaClass, m_runMult, 0);
    LF_META_MEMBER(metaClass, m_controllerCameraSpeed, 0);
}

// The 3D player does not jump; only the 2D avatar does.
constexpr float JumpSpeed = 0.0f;
// The right stick's reading per frame, before its speed factor.
constexpr float StickLookScale = 1.0f / 50.0f;
// A wanted acceleration longer than this counts as pushing a move in the ending level.
constexpr float PushThresholdSquared = 0.01f;
// The motion along the wanted acceleration below which the player stops, for a frame of a sixtieth
// of a second. The velocity one frame gives from rest grows with the frame's length, so the
// threshold grows with it too: a fixed one held the player at rest at a high frame rate.
constexpr float StopThreshold = 0.1f;
constexpr float StopThresholdRate = 60.0f;

const Vector WorldUp(0.0f, 0.0f, 1.0f, 0.0f);

// The goal's name, made once: looked for every frame while there is none, it keeps its hash.
const String& GoalName()
{
    static const String name = String::FromLiteral("Goal3D");
    return name;
}

// The game window has the focus; without a renderer or a window (tests, tools) it counts as
// having it. The renderer is looked up without a report: game play runs without one.
bool GameWindowHasFocus()
{
    Engine* engine = Engine::Instance();
    const Graphics* graphics = engine ? engine->GetSystemManager()->FindSystem<Graphics>() : nullptr;
    const Window* window = graphics ? graphics->GetWindow() : nullptr;
    return !window || window->HasFocus();
}

// Four float lanes the compiler keeps in one register: each lane is worked exactly as the
// product operator works it, one rounding per multiply and per add, in the same order.
using Lanes = float __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes LanesOf(const Vector& v)
{
    Lanes lanes;
    std::memcpy(&lanes, &v, sizeof(lanes));
    return lanes;
}

// v times m, as Matrix::TransformVector works it.
[[gnu::always_inline]] inline Lanes Times(Lanes v, const Matrix& m)
{
    return LanesOf(m.m_0) * v[0] + LanesOf(m.m_1) * v[1] + LanesOf(m.m_2) * v[2] + LanesOf(m.m_3) * v[3];
}

[[gnu::always_inline]] inline Vector VectorOf(Lanes lanes)
{
    // Vector is copied as bytes: its four floats have the register's layout.
    Vector v;
    std::memcpy(static_cast<void*>(&v), &lanes, sizeof(v));
    return v;
}

// A view along the up has no right axis to rebuild around: it keeps its turned frame as it is. Out
// of the look's line, as it is rare.
[[gnu::noinline]] void KeepTurned(Transform& transform, const Matrix& yawTurn, const Matrix* pitchTurn)
{
    const Matrix turned = transform.GetRotation() * yawTurn;
    transform.SetRotation(pitchTurn ? turned * *pitchTurn : turned);
}

// v with z cleared, made unit; an axis with nothing left (a view straight up or down) is zero.
Vector Flattened(Vector v)
{
    v.z = 0.0f;
    const float length = Length(v);
    return length > 0.0f && std::isfinite(length) ? v / length : Vector();
}

}

LF_META_DEFINE(PlayerController, "PlayerController", RegisterPlayerControllerMeta)

void MoveBindings::Refresh(const InputSpace& space)
{
    if (m_space == &space && m_generation == space.BindingsGeneration())
        return;
    static const String names[Count] = {String::FromLiteral("MoveForwards"), String::FromLiteral("MoveBackwards"),
        String::FromLiteral("MoveLeft"), String::FromLiteral("MoveRight"), String::FromLiteral("Run")};
    m_space = &space;
    m_generation = space.BindingsGeneration();
    for (int i = 0; i < Count; ++i)
        m_keys[i] = space.FindBindingKeys(names[i]);
}

bool MoveBindings::IsDown(Binding binding, const Input* system) const
{
    return InputSpace::AnyKeyDown(m_keys[binding], system);
}

Vector GetMovementInput(const MoveBindings& bindings, const Input* system)
{
    Vector in;
    const Vector forward(0.0f, 0.0f, 1.0f, 0.0f);
    const Vector left(1.0f, 0.0f, 0.0f, 0.0f);
    if (bindings.IsDown(MoveBindings::Forwards, system))
        in += forward;
    if (bindings.IsDown(MoveBindings::Backwards, system))
        in -= forward;
    if (bindings.IsDown(MoveBindings::Left, system))
        in += left;
    if (bindings.IsDown(MoveBindings::Right, system))
        in -= left;
    if (system) {
        in.x -= system->GetLeftStick().x;
        in.z += system->GetLeftStick().y;
    }
    return in;
}

void PlayerController::OnInitialize(GameObject* space, Engine*)
{
    if (Transform* transform = Transform::Find(m_owner)) {
        if (transform->GetRotation() == Matrix::s_identity)
            transform->SetRotation(Matrix(Vector(1.0f, 0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f, 0.0f),
                Vector(0.0f, -1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f, 1.0f)));
    }
    if (space)
        m_owner->Listen(space, String::FromLiteral("Jump"), VariantFunction::BindLambda([this](Object*) { OnJump(); }));
}

bool PlayerController::FindParts()
{
    if (m_parts.state != Parts::Unknown)
        return m_parts.state == Parts::Found;
    Parts& parts = m_parts;
    GameObject* space = m_owner->GetSpace();
    parts.space = space;
    parts.transform = m_owner->FindExactly<Transform>();
    parts.body = m_owner->FindExactly<RigidBody>();
    parts.camera = m_owner->FindExactly<Camera>();
    parts.gameplay = space ? space->FindExactly<GameplaySpace>() : nullptr;
    parts.input = space ? space->FindExactly<InputSpace>() : nullptr;
    if (parts.transform && parts.body && parts.camera && parts.gameplay && space->FindExactly<TimeSpace>()) {
        parts.state = Parts::Found;
        return true;
    }
    const char* missing = !parts.transform ? "Transform"
        : !parts.body                      ? "RigidBody"
        : !parts.camera                    ? "Camera"
        : !parts.gameplay                  ? "GameplaySpace"
                                           : "TimeSpace";
    LF_ERROR("The first-person controller of %s needs a %s; it does nothing.", m_owner->GetNameText().CStr(), missing);
    parts.state = Parts::Missing;
    return false;
}

void PlayerController::Update(float dt)
{
    if (!FindParts())
        return;
    const Parts& parts = m_parts;
    if (parts.gameplay->m_inTransition) {
        parts.body->SetVelocity(Vector());
        return;
    }
    if (!parts.input || !GameWindowHasFocus())
        return;
    // Looked up once: the frame asks it for the mouse, the stick and every binding.
    const Input* system = GetInput();
    m_bindings.Refresh(*parts.input);
    if (dt > 0.0f)
        Look(parts, system);
    TellAudio(parts, Move(parts, system, dt));
}

void PlayerController::Look(const Parts& parts, const Input* system)
{
    Vector look = system ? -system->GetFrameMouseDelta() : Vector();
    if (look == Vector() && system && system->IsPadConnected()) {
        const Vector stick = system->GetRightStick();
        look = Vector(-stick.x, stick.y, 0.0f, 0.0f) * StickLookScale * m_controllerCameraSpeed;
    }
    if (!(look == Vector()))
        parts.gameplay->m_tutorialState.m_looked = true;

    // The camera's axes are its transform's world rows, the rotation's rows times the scale: read
    // here from the rotation, the frame's turns then set as one rotation.
    Transform& transform = *parts.transform;
    const Matrix& rotation = transform.GetRotation();
    const Vector& scale = transform.GetScale();
    const Settings& settings = *GetSettings();
    const Vector right = rotation.m_0 * scale.x;
    const float yaw = m_rotateSpeed * look.x * settings.m_mouseSensitivity;
    float pitch = m_rotateSpeed * look.y * settings.m_mouseSensitivity;
    if (settings.m_inverseMouse)
        pitch = -pitch;
    // Both turns are built before either product: neither depends on the other.
    const Matrix yawTurn = Matrix::RotationZ(yaw);
    const Matrix pitchTurn = Matrix::RotationAxis(right, pitch);
    // The rebuild reads only the backward and fourth rows of the turned frame, and the check below
    // only the up row's z: the right rows are not made unless the rebuild fails.
    const Lanes turnedUp = Times(LanesOf(rotation.m_1), yawTurn);
    const Lanes turnedBack = Times(LanesOf(rotation.m_2), yawTurn);
    const Lanes turnedFourth = Times(LanesOf(rotation.m_3), yawTurn);
    // The view never tips past straight up or down: the pitch of such a frame is dropped.
    const bool tipped = Times(turnedUp, pitchTurn)[2] * scale.y < 0.0f;
    const Vector back = VectorOf(tipped ? turnedBack : Times(turnedBack, pitchTurn));
    const Vector fourth = VectorOf(tipped ? turnedFourth : Times(turnedFourth, pitchTurn));
    Matrix upright;
    if (Orthonormalized(back, fourth, WorldUp, upright))
        transform.SetRotation(upright);
    else
        KeepTurned(transform, yawTurn, tipped ? nullptr : &pitchTurn);
}

Vector PlayerController::Move(const Parts& parts, const Input* system, float dt)
{
    const Vector in = GetMovementInput(m_bindings, system);
    if (!(in == Vector()))
        parts.gameplay->m_tutorialState.m_moved = true;
    const Vector v = in * -m_movementAcc;
    const bool run = m_bindings.IsDown(MoveBindings::Run, system);

    const Matrix& rotation = parts.transform->GetRotation();
    const Vector wanted =
        v.x * Flattened(rotation[0]) + v.y * WorldUp + v.z * Flattened(rotation[2]) + v.w * rotation[3];

    RigidBody& body = *parts.body;
    Vector velocity = body.GetVelocity();
    // No input, or input against the motion, stops the player at once.
    const float along = velocity.x * wanted.x + velocity.y * wanted.y;
    if (along <= 0.0f || along < StopThreshold * (dt * StopThresholdRate)) {
        velocity.x = 0.0f;
        velocity.y = 0.0f;
    }
    velocity.x += wanted.x * dt;
    velocity.y += wanted.y * dt;
    const float speedSquared = velocity.x * velocity.x + velocity.y * velocity.y;
    if (speedSquared > m_movementSpeed * m_movementSpeed) {
        const float scale = m_movementSpeed / std::sqrt(speedSquared);
        velocity.x *= scale;
        velocity.y *= scale;
    }
    if (run) {
        velocity.x *= m_runMult;
        velocity.y *= m_runMult;
    }
    body.SetVelocity(velocity);
    return wanted;
}

void PlayerController::TellAudio(const Parts& parts, const Vector& wanted)
{
    GameObject* goal = Live(m_goal);
    if (!goal) {
        goal = Name::FindObject(GoalName());
        m_goal = HandleOf(goal);
    }
    if (const Transform* goalTransform = goal ? Transform::Find(goal) : nullptr)
        SendAudioParam("distanceToGoal", Length(goalTransform->GetPosition() - parts.transform->GetPosition()));
    if (parts.gameplay->m_currentLevel != StringRange("Ending1")) {
        m_pushing = false;
        return;
    }
    // The ending's cue follows the pushing: it is sent only as the player starts or stops pushing,
    // not every frame the push lasts, since each sending starts its sweep afresh over the last
    // ones. Standing as the level begins sends none: the begin's own sounds are heard then.
    const bool pushing = Dot(wanted, wanted) > PushThresholdSquared;
    if (pushing != m_pushing)
        SendToEngine(EngineMessages::AudioEvent, String::FromLiteral(pushing ? "To2D" : "To3D"));
    m_pushing = pushing;
}

void PlayerController::OnDeactivate()
{
    if (m_owner->Has<RigidBody>())
        m_owner->Get<RigidBody>()->SetVelocity(Vector());
}

void PlayerController::OnJump()
{
    GameObject* space = m_owner->GetSpace();
    if (!space || !space->Has<TimeSpace>() || space->Get<TimeSpace>()->m_paused || !m_owner->Has<RigidBody>())
        return;
    RigidBody& body = *m_owner->Get<RigidBody>();
    const float feet = m_owner->Get<Transform>()->GetPosition().z;
    for (const RigidBody::Contact& contact : body.GetContacts()) {
        const float below = contact.pair ? contact.pair->m_point.z - feet : 0.0f;
        if (below > -1.75f && below < -1.25f) {
            body.Velocity().z += JumpSpeed;
            return;
        }
    }
}

}
