#include "Gameplay/Projected/PixelController.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Animation/AnimationMessages.h"
#include "Graphics/Debug/Debug.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/PlayerController.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/GraphicsMessages.h"
#include "Input/Input.h"
#include "Input/InputSpace.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Primitives/NumberConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orlavane {

namespace {

void RegisterPixelControllerMeta(MetaData* meta)
{
    RegisterComponent<PixelController>(meta);
    MetaClassBuilder<PixelController> c(meta);
    LF_META_MEMBER(c, m_gravity, 0);
    LF_META_MEMBER(c, m_jumpVel, 0);
    LF_META_MEMBER(c, m_jumpMinTime, 0);
    LF_META_MEMBER(c, m_jumpMaxDelay, 0);
    LF_META_MEMBER(c, m_maxStep, 0);
    LF_META_MEMBER(c, m_maxPush, 0);
    LF_META_MEMBER(c, m_radius, 0);
    LF_META_MEMBER(c, m_respawnCheckRadius, 0);
    LF_META_MEMBER(c, m_termVel, 0);
    LF_META_MEMBER(c, m_moveAccelTime, 0);
    LF_META_MEMBER(c, m_maxMoveSpeed, 0);
    LF_META_MEMBER(c, m_feetRadius, 0);
    LF_META_MEMBER(c, m_feetOffset, 0);
    LF_META_MEMBER(c, m_feetHeight, 0);
    LF_META_MEMBER(c, m_fixedTimeStep, 0);
    LF_META_MEMBER(c, m_fixedFPS, 0);
    LF_META_MEMBER(c, m_slope, 0);
    LF_META_MEMBER(c, m_headRadius, 0);
    LF_META_MEMBER(c, m_headHeight, 0);
    LF_META_MEMBER(c, m_deathRadius, 0);
    LF_META_MEMBER(c, m_jumpDecel, 0);
}

void SendTo(GameObject* object, const char* name)
{
    if (Messager* messager = object ? GetMessager(object) : nullptr)
        messager->Send(StringRange(name));
}

template <typename T>
void SendTo(GameObject* object, const char* name, T value)
{
    if (Messager* messager = object ? GetMessager(object) : nullptr)
        messager->Send(StringRange(name), value);
}

void SendAudioEvent(const char* event)
{
    String name = String::FromLiteral(event);
    if (Engine* engine = Engine::Instance())
        GetMessager(engine)->Send(StringRange(EngineMessages::AudioEvent), name);
}

// The input system when one is listed; the controller also runs without one.
Input* FindInput()
{
    Engine* engine = Engine::Instance();
    return engine ? engine->GetSystemManager()->FindSystem<Input>() : nullptr;
}

// The key bindings of the object's space, when it has them.
InputSpace* BindingsOf(GameObject* object)
{
    GameObject* space = object->GetSpace();
    return space && space->Has<InputSpace>() ? space->Get<InputSpace>() : nullptr;
}

bool OnScreen(const Vector& p)
{
    return std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.0f;
}

// v over its length across all four lanes; straight up when v has no length to divide by.
Vector Unit(const Vector& v)
{
    float length = Length(v);
    if (!(length > 0.0f) || !std::isfinite(length))
        return Vector(0.0f, 1.0f, 0.0f, 0.0f);
    return v / length;
}

}

LF_META_DEFINE(PixelController, "PixelController", RegisterPixelControllerMeta)

PixelController::PixelController() : m_airTimer(std::numeric_limits<float>::infinity())
{
}

void PixelController::OnInitialize(GameObject* space, Engine* engine)
{
    if (PhysicsImageHost* host = PhysicsImageHost::Get()) {
        PixelGrid grid = host->GetPhysicsGrid();
        m_grid.Assign(grid.m_pixels, grid.m_width, grid.m_height);
    }
    if (space)
        m_owner->Listen(space, String::FromLiteral("Jump"), VariantFunction::BindLambda([this](Object*) { OnJump(); }));
    if (engine)
        m_owner->Listen(engine, String::FromLiteral(GraphicsMessages::PhysicsData),
            VariantFunction::BindLambda([this](Object*, RefVariant* pixels, RefVariant* width, RefVariant* height) {
                if (!pixels || !width || !height)
                    return;
                OnPhysicsData(pixels->As<Array<PhysicsID>>(), NumberFromDouble<u32>(width->ToNumber()),
                    NumberFromDouble<u32>(height->ToNumber()));
            }));
    if (Transform* transform = GetSibling<Transform>())
        m_respawnPoint = transform->GetPosition();
}

void PixelController::OnUninitialize(GameObject*, Engine*)
{
    SendTo(Avatar(), AnimationMessages::SetAnimationPaused, true);
}

void PixelController::OnPhysicsData(const Array<PhysicsID>* pixels, u32 width, u32 height)
{
    m_grid.Assign(pixels, width, height);
}

float PixelController::StepLength(float dt) const
{
    return m_fixedTimeStep && m_fixedFPS > 0 ? 1.0f / static_cast<float>(m_fixedFPS) : dt;
}

void PixelController::Update(float dt)
{
    float length = StepLength(dt);
    for (u32 steps = 1; dt > 0.0f; ++steps) {
        float s = steps < MaxStepsPerFrame ? std::min(length, dt) : dt;
        float rest = dt - s;
        // A step too small to change dt would never end the frame.
        if (rest == dt)
            s = dt;
        dt -= s;
        Step(s);
    }
}

bool PixelController::Sample(const Vector& centre, float radius, u16 mask, u32 colour, Vector* nearest) const
{
    if (!Debug::s_hidden) {
        // Device units: a circle as round in pixels as the query's disc.
        float aspect =
            m_grid.m_height ? static_cast<float>(m_grid.m_width) / static_cast<float>(m_grid.m_height) : 1.0f;
        Debug::AttribData& circle = Debug::DrawCircle(centre);
        circle.m_size = Vector(radius, radius * aspect, radius, 0.0f);
        circle.m_color = RGBA(colour);
        circle.m_endColor = RGBA(colour);
        circle.m_screenSpace = true;
    }
    return m_grid.QueryCircle(centre, radius, PhysicsID(mask), nearest);
}

bool PixelController::Body(const Vector& p, float radius, u16 mask, Vector* nearest, u32 colour) const
{
    return Sample(p, radius, mask, colour, nearest);
}

bool PixelController::Head(const Vector& p, float radius, u16 mask, Vector* nearest) const
{
    return Sample(p + Vector(0.0f, m_headHeight, 0.0f, 0.0f), radius, mask, FeetAndHeadColour, nearest);
}

int PixelController::Feet(const Vector& p, u16 mask, u32 colour) const
{
    int touching = 0;
    for (float side : {-1.0f, 0.0f, 1.0f})
        touching +=
            Sample(p + Vector(side * m_feetOffset, m_feetHeight, 0.0f, 0.0f), m_feetRadius, mask, colour, nullptr);
    return touching;
}

bool PixelController::WideFeet(const Vector& p) const
{
    for (float side : {-1.0f, 1.0f}) {
        if (!Sample(p + Vector(side * 3.0f * m_feetOffset, m_feetHeight, 0.0f, 0.0f), m_feetRadius, PhysicsID::Solid,
                ProbeColour, nullptr))
            return false;
    }
    return true;
}

bool PixelController::Bridges(const Vector& p) const
{
    const float reach = m_radius - m_feetRadius;
    for (float side : {-1.0f, 1.0f}) {
        if (!Sample(p + Vector(side * reach, m_feetHeight, 0.0f, 0.0f), m_feetRadius, PhysicsID::Solid, ProbeColour,
                nullptr))
            return false;
    }
    return true;
}

bool PixelController::WallAhead(const Vector& p) const
{
    if (m_velocity.x == 0.0f)
        return false;
    float direction = m_velocity.x > 0.0f ? 1.0f : -1.0f;
    return Sample(p + Vector(direction * 0.03f, m_maxStep, 0.0f, 0.0f), 0.01f, PhysicsID::Solid, ProbeColour, nullptr);
}

bool PixelController::IsFree(const Vector& c) const
{
    return !Body(c, m_radius, PhysicsID::Solid) && !Head(c, m_headRadius, PhysicsID::Solid);
}

void PixelController::ReadInput(float dt, bool credits)
{
    m_velocity.x = 0.0f;
    InputSpace* bindings = BindingsOf(m_owner);
    if (!bindings || !bindings->IsActive()) {
        m_moveTimer = 0.0f;
        return;
    }
    Input* input = FindInput();
    float stick = input ? input->GetLeftStick().x : 0.0f;
    bool left = bindings->IsBindingDown(StringRange("Left")) || stick < -0.3f;
    bool right = bindings->IsBindingDown(StringRange("Right")) || stick > 0.3f;
    // Respawned, a direction still held from before the death would walk the avatar straight back
    // off the edge it died from.
    if (m_waitForRelease && !left && !right)
        m_waitForRelease = false;
    if (m_waitForRelease)
        left = right = false;
    if (!left && !right)
        m_moveTimer = 0.0f;
    m_moveTimer += dt;
    // No ramp at all gives full speed at once.
    m_moveSpeed = m_moveAccelTime > 0.0f ? std::min(m_moveTimer / m_moveAccelTime * m_maxMoveSpeed, m_maxMoveSpeed)
                                         : m_maxMoveSpeed;
    if (credits)
        return;
    if (left)
        m_velocity.x -= m_moveSpeed;
    if (right)
        m_velocity.x += m_moveSpeed;
}

void PixelController::Step(float dt)
{
    GameplaySpace* flow = GetMainGameplaySpace();
    bool credits = flow && flow->m_currentLevel == StringRange("Credits");
    if (m_dead || dt == 0.0f || !flow || !flow->m_space2D)
        return;
    m_airTimer += dt;
    ReadInput(dt, credits);

    Transform* transform = GetSibling<Transform>();
    if (!transform)
        return;
    Vector offset = GetProjectedPlayerCollisionOffset();
    Vector p = transform->GetPosition() - offset;
    Vector start = p;

    // The first step of a jump rises at least as far as a whole fixed step does: a shorter one,
    // the first step of a frame shorter than a fixed step, leaves the feet on the ground, whose
    // landing then ends the jump, and no jump left the ground at a high frame rate.
    float rise = dt;
    if (IsJumping()) {
        if (m_jumpTimer == 0.0f) {
            p.y += 0.005f;
            rise = std::max(dt, StepLength(dt));
        }
        m_jumpTimer += dt;
    }
    InputSpace* bindings = BindingsOf(m_owner);
    bool jumpHeld = bindings && bindings->IsBindingDown(StringRange("Jump"));
    if (!jumpHeld && IsJumping() && m_jumpTimer > m_jumpMinTime && m_velocity.y > 0.0f)
        m_velocity.y -= std::min(m_velocity.y, m_jumpDecel * dt);
    m_velocity += m_gravity * dt;
    m_velocity.y = std::max(m_velocity.y, -m_termVel);
    p.y += m_velocity.y * rise;
    if (!OnScreen(p)) {
        Kill();
        return;
    }

    Vector bodyNear;
    Vector headNear;
    bool bodyHit = Body(p, m_radius, PhysicsID::Solid, &bodyNear);
    bool headHit = Head(p, m_headRadius, PhysicsID::Solid, &headNear);
    int feet = Feet(p, PhysicsID::Solid);
    if (feet > 0)
        m_airTimer = 0.0f;
    bool checkpoint = false;
    if (!bodyHit && !headHit) {
        m_lastSafePosition = p;
    } else {
        DrawCollision(start, bodyNear);
        // The wide feet hold the avatar over a crack narrower than its body; into an opening its
        // body fits through it falls, and held there by the opening's sides it would hang wedged.
        const bool wideFeet = WideFeet(p);
        const bool wide = wideFeet && Bridges(p);
        if (feet > 0) {
            checkpoint = feet == 3 && !headHit
                && !Body(p, m_respawnCheckRadius, PhysicsID::Deadly, nullptr, ProbeColour)
                && Feet(p, PhysicsID::Moving, ProbeColour) == 0
                && !Body(p, m_respawnCheckRadius, PhysicsID::Moving, nullptr, ProbeColour) && wideFeet;
            m_flags |= Grounded;
            m_velocity.y = 0.0f;
        } else if (headHit && m_velocity.y > 0.0f) {
            m_flags &= static_cast<u16>(~Jumping);
            m_velocity.y = 0.0f;
        } else if (wide) {
            m_airTimer = 0.0f;
            m_flags |= Grounded;
            m_velocity.y = 0.0f;
        }
        if (feet > 0) {
            if (StepUp(p, m_maxStep) && !headHit)
                m_lastSafePosition = p;
            else
                PushOut(p, headHit, headNear);
        } else if (wide) {
            p = m_lastSafePosition;
        } else {
            PushOut(p, headHit, headNear);
        }
    }

    MoveAcross(p, dt);
    if (Body(p, m_radius * 0.5f, PhysicsID::Solid) || Head(p, m_headRadius * 0.5f, PhysicsID::Solid)) {
        Kill();
        return;
    }
    transform->SetPosition(p + offset);
    Animate(dt, credits);
    PlaceProjectedPlayerAtScreenPoint(transform->GetPosition());
    if (Body(p, m_deathRadius, PhysicsID::Deadly, nullptr, DeathColour) || Head(p, m_headRadius, PhysicsID::Deadly))
        Kill();
    // Where the avatar stands once the step has put it there: the landing step's start lies in the
    // air above the ground it lands on.
    if (checkpoint && !m_dead)
        SetCheckpoint();
    if (!Debug::s_hidden) {
        Debug::AttribData& respawn = Debug::DrawPoint(m_respawnPoint - offset);
        respawn.m_color = respawn.m_endColor = RGBA(StepColour);
        respawn.m_screenSpace = true;
    }
    FirePixelTriggers(p);
}

bool PixelController::StandsAt(const PixelGrid& grid, const Vector& point) const
{
    if (grid.m_height == 0)
        return false;
    // A copy belongs to no object: it samples grid as this one samples its own.
    PixelController probe(*this);
    probe.m_grid = grid;
    Vector p = point - GetProjectedPlayerCollisionOffset();
    probe.m_lastSafePosition = p;
    const float row = 2.0f / static_cast<float>(grid.m_height);
    while (OnScreen(p) && probe.Feet(p, PhysicsID::Solid) == 0 && !probe.Body(p, m_radius, PhysicsID::Solid)) {
        probe.m_lastSafePosition = p;
        p.y -= row;
    }
    if (!OnScreen(p))
        return false;
    // Resting in the ground, it is moved out as a step moves it.
    Vector headNear;
    const bool headHit = probe.Head(p, m_headRadius, PhysicsID::Solid, &headNear);
    if (probe.Feet(p, PhysicsID::Solid) == 0 || !probe.StepUp(p, m_maxStep) || headHit)
        probe.PushOut(p, headHit, headNear);
    return !probe.Body(p, m_radius * 0.5f, PhysicsID::Solid) && !probe.Head(p, m_headRadius * 0.5f, PhysicsID::Solid)
        && !probe.Body(p, m_deathRadius, PhysicsID::Deadly, nullptr, DeathColour)
        && !probe.Head(p, m_headRadius, PhysicsID::Deadly);
}

void PixelController::DrawCollision(const Vector& start, const Vector& bodyNear) const
{
    if (Debug::s_hidden)
        return;
    Debug::AttribData& arrow = Debug::DrawArrow(start, Unit(bodyNear - start) * 0.25f);
    arrow.m_color = arrow.m_endColor = RGBA(StepColour);
    arrow.m_screenSpace = true;
    Debug::AttribData& nearest = Debug::DrawPoint(bodyNear);
    nearest.m_color = nearest.m_endColor = RGBA(DeathColour);
    nearest.m_screenSpace = true;
}

void PixelController::MoveAcross(Vector& p, float dt)
{
    p.x += m_velocity.x * dt;
    bool blocked;
    if (Feet(p, PhysicsID::Solid) > 0)
        blocked = !StepUp(p, m_maxStep) || WallAhead(p) || Head(p, m_headRadius, PhysicsID::Solid);
    else
        blocked = Body(p, m_radius, PhysicsID::Solid) || Head(p, m_headRadius, PhysicsID::Solid);
    if (blocked)
        p.x = m_lastSafePosition.x;
}

bool PixelController::StepUp(Vector& p, float height) const
{
    Vector near;
    if (!Body(p, m_radius, PhysicsID::Solid, &near))
        return true;
    // Off screen every pixel of the column touches as well.
    if (!OnScreen(p))
        return false;
    float w = static_cast<float>(m_grid.m_width);
    float h = static_cast<float>(m_grid.m_height);
    i32 column = static_cast<i32>((p.x + 1.0f) * 0.5f * w);
    // Rows past the image's edges all lie off screen, so the column stops one row beyond each.
    auto rowOf = [h](float y) {
        float row = (1.0f - (y + 1.0f) * 0.5f) * h;
        return static_cast<i32>(std::clamp(row, -1.0f, h + 1.0f));
    };
    i32 top = std::isfinite(p.y + height) ? rowOf(p.y + height) : (height > 0.0f ? -1 : static_cast<i32>(h) + 1);
    bool found = false;
    ForEachLinePixel(column, rowOf(p.y), column, top, [&](i32 x, i32 y) {
        Vector c = m_grid.PixelToNDC(static_cast<float>(x), static_cast<float>(y));
        if (Body(c, m_radius, PhysicsID::Solid, &near))
            return true;
        p.y = near.y + m_radius;
        found = !Head(p, m_headRadius, PhysicsID::Solid);
        return !found;
    });
    return found;
}

void PixelController::PushOut(Vector& p, bool headHit, const Vector& headNear)
{
    Vector near;
    if (Body(p, m_radius, PhysicsID::Solid, &near))
        SearchFree(p, near, Unit(p - near), m_radius, 1.0f);
    else if (!headHit)
        m_lastSafePosition = p;
    else
        SearchFree(p, p, Unit(p + Vector(0.0f, m_headHeight, 0.0f, 0.0f) - headNear), m_headRadius, 0.0f);
}

void PixelController::SearchFree(Vector& p, const Vector& from, const Vector& direction, float radius, float first)
{
    // Fifty-one candidates, k summed in single precision as the search has always done.
    for (float k = first; k < first + 1.0f; k += 0.02f) {
        Vector c = from + direction * (radius * k);
        if (IsFree(c)) {
            m_lastSafePosition = c;
            p = c;
            return;
        }
    }
    p = m_lastSafePosition;
}

void PixelController::Animate(float dt, bool credits)
{
    const char* state;
    if (IsGrounded())
        state = m_velocity.x != 0.0f || credits ? "Run" : "Idle";
    else if (std::fabs(m_velocity.y) < 1.0f)
        state = "Peak";
    else
        state = m_velocity.y > 0.0f ? "Fly" : "Fall";
    GameObject* avatar = Avatar();
    if (!avatar)
        return;
    if (std::fabs(m_velocity.x) > 0.1f && avatar->Has<Transform>()) {
        float& scaleX = avatar->Get<Transform>()->ModifyScale().x;
        scaleX = std::copysign(scaleX, m_velocity.x);
    }
    SendTo(avatar, AnimationMessages::SetAnimationState, StringRange(state));
    SendTo(avatar, AnimationMessages::ForceUpdateAnimation, dt);
}

void PixelController::FirePixelTriggers(const Vector& p)
{
    PhysicsImageHost* host = PhysicsImageHost::Get();
    if (!host)
        return;
    u32 slots = std::min(host->GetPixelTriggerCount(), PhysicsID::TriggerSlots);
    for (u32 slot = 0; slot < slots; ++slot) {
        PhysicsID bit(static_cast<u16>(PhysicsID::FirstTrigger << slot));
        if (Body(p, m_radius, bit.m_bits))
            host->FirePixelTrigger(bit);
    }
}

void PixelController::OnJump()
{
    GameObject* space = m_owner->GetSpace();
    if (space && space->Has<TimeSpace>() && space->Get<TimeSpace>()->m_paused)
        return;
    if (!IsGrounded() || !(m_airTimer <= m_jumpMaxDelay))
        return;
    m_velocity.y += m_jumpVel;
    m_flags = static_cast<u16>((m_flags & ~Grounded) | Jumping);
    m_jumpTimer = 0.0f;
    SendAudioEvent("Jump");
}

void PixelController::Kill()
{
    GameObject* avatar = Avatar();
    if (!avatar || m_dead)
        return;
    SendTo(avatar, AnimationMessages::SetAnimationState, String::FromLiteral("Death"));
    SendTo(Name::FindObject(StringRange("MainSpace")), "KillPlayer2D");
    m_dead = true;
    if (m_owner->Has<ActionList>()) {
        LerpAction* death = new LerpAction(0.5f, VariantFunction::BindLambda([this](float, float dt) {
            GameObject* avatar = Avatar();
            if (!avatar) {
                LF_ERROR("Projected player could not be found!");
                return;
            }
            SendTo(avatar, AnimationMessages::ForceUpdateAnimation, dt);
        }));
        death->m_end = VariantFunction::BindLambda([this](ActionList*) { Respawn(); });
        m_owner->Get<ActionList>()->AddAction(death);
    } else {
        LF_ERROR("Player2D has no ActionList to wait for its respawn; it respawns at once.");
        Respawn();
    }
    SendAudioEvent("Death");
}

void PixelController::Respawn()
{
    GameObject* avatar = Avatar();
    if (!avatar)
        LF_ERROR("Projected player could not be found!");
    SendTo(avatar, AnimationMessages::SetAnimationState, String::FromLiteral("Stand"));
    SendTo(avatar, AnimationMessages::ForceUpdateAnimation, 0);
    m_dead = false;
    GameObject* player = Name::FindObject(StringRange("Player"));
    if (player && player->Has<PlayerController>() && avatar && avatar->Has<ProjectedPlayer>()) {
        ProjectedPlayer* projected = avatar->Get<ProjectedPlayer>();
        projected->RestoreCheckpoint();
        projected->Update(0.0f);
        if (GameplaySpace* flow = GetGameplaySpaceOf(avatar))
            flow->SwitchTo3D();
        return;
    }
    if (Transform* transform = GetSibling<Transform>())
        transform->SetPosition(m_respawnPoint);
    m_waitForRelease = true;
}

void PixelController::SetCheckpoint()
{
    GameObject* avatar = Avatar();
    if (avatar && avatar->Has<ProjectedPlayer>())
        avatar->Get<ProjectedPlayer>()->SaveCheckpoint();
    m_respawnPoint = GetSibling<Transform>()->GetPosition();
}

void PixelController::PlaceAt(const Vector& point)
{
    Transform* transform = GetSibling<Transform>();
    if (!transform)
        return;
    const Vector at(point.x, point.y, 0.0f, 1.0f);
    transform->SetPosition(at);
    m_lastSafePosition = at - GetProjectedPlayerCollisionOffset();
    m_respawnPoint = at;
    m_velocity = Vector();
}

GameObject* PixelController::Avatar()
{
    GameObject* avatar = Live(m_avatar);
    if (!avatar) {
        avatar = Name::FindObject(StringRange("ProjectedPlayer"));
        m_avatar = HandleOf(avatar);
    }
    return avatar;
}

}
