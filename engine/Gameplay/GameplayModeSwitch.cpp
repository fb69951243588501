#include "Containers/FailIf.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Animation/AnimationMessages.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/PlayerController.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Camera.h"
#include "Graphics/RenderComponent.h"
#include "Physics/Collider.h"
#include "Physics/RigidBody.h"

#include <algorithm>
#include <cmath>


namespace Orlavane {

namespace {

const char* const LookAtText = "Look at<div class='player'/> to switch modes.";
const char* const BlockedText = "<span class='player'/> is <b>blocked</b> from this Lanternfold.";
// A refusal's reason stays up long enough to be read: the page shows it a moment after the click,
// and in a second's glimpse a newcomer heard the refusal but never read why.
constexpr float ProjectionFailSeconds = 3.0f;
const char* const BorderDeathText = "The <b>red border</b> is deadly: keep <span class='player'/> inside it.";
constexpr float BorderDeathSeconds = 4.0f;
// The death border's height in view units, and its distance ahead of the eye.
constexpr float BorderScale = 0.58f;
constexpr float BorderDistance = 1.0f;
// The inner edge of the frame's mesh (DeathBorder.obj), whose outer edge is at 1.
constexpr float BorderInner = 0.92f;

// Whether the 2D avatar, its body centre at p, reaches into the deadly frame as far as its death
// checks reach: by its death circle below and beside it, by its head above. Radii are in half
// widths of the view, taller along y by its aspect; slack covers the frame's edge in pixels.
bool ReachesDeathBorder(const PixelController& avatar, const Vector& p, const Camera& camera)
{
    constexpr float Slack = 0.01f;
    const Vector inner = DeathBorderInnerEdge(camera) - Vector(Slack, Slack, 0.0f, 0.0f);
    const float aspect = ViewAspect(camera);
    return std::fabs(p.x) + std::max(avatar.m_deathRadius, avatar.m_headRadius) >= inner.x
        || p.y - avatar.m_deathRadius * aspect <= -inner.y
        || p.y + avatar.m_headHeight + avatar.m_headRadius * aspect >= inner.y;
}

GameObjectManager* Objects()
{
    Engine* engine = Engine::Instance();
    return engine ? engine->GetObjectManager() : nullptr;
}

void SetPlayerControllerActive(GameObject* player, bool active)
{
    if (PlayerController* controller = ComponentOf<PlayerController>(player))
        controller->SetActiveFlag(active);
}

void SetPaused(GameObject* space, bool paused)
{
    if (TimeSpace* clock = ComponentOf<TimeSpace>(space))
        clock->m_paused = paused;
}

}

void GameplaySpace::OnProject()
{
    if (m_projectHandled)
        return;
    GameObject* player2D = FindNamed("Player2D");
    GameObject* player = FindNamed("Player");
    PixelController* pixels = ComponentOf<PixelController>(player2D);
    bool dead = pixels && pixels->IsDead();
    if (ComponentOf<PlayerController>(player) && !dead && !m_inTransition)
        ToggleMode();
    m_projectHandled = true;
}

void GameplaySpace::ToggleMode()
{
    if (m_space2D) {
        SwitchTo3D();
        m_tutorialState.m_returned = true;
        return;
    }
    GameObject* avatar = FindNamed("ProjectedPlayer");
    if (!avatar || m_avatarOutOfView) {
        ProjectionFail(String::FromCString(LookAtText));
        return;
    }
    ProjectedPlayer* projected = ComponentOf<ProjectedPlayer>(avatar);
    if (projected && projected->m_blocked) {
        ProjectionFail(String::FromCString(BlockedText));
        return;
    }
    if (SwitchTo2D())
        m_tutorialState.m_projected = true;
    else
        ProjectionFail(String::FromCString(BlockedText));
}

bool GameplaySpace::CanProject(Vector* point, bool* outOfView, Vector* projected)
{
    if (outOfView)
        *outOfView = false;
    Camera* camera = ComponentOf<Camera>(FindNamed("Player"));
    if (!camera)
        return false;
    GameObject* avatar = FindNamed("ProjectedPlayer");
    if (!avatar)
        return false;
    ProjectedPlayer* follower = ComponentOf<ProjectedPlayer>(avatar);
    if (follower)
        follower->Update(0.0f);
    Transform* transform = ComponentOf<Transform>(avatar);
    if (!transform)
        return false;
    Vector p = camera->Project(transform->GetPosition());
    if (point)
        *point = Vector(p.x, p.y, 0.0f, p.w);
    if (projected)
        *projected = p;
    if (p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f && p.z >= -1.0f && p.z <= 1.0f) {
        if (!camera->IsPointOccluded(transform->GetPosition()))
            return true;
        // Hidden only by the face of its own surface beside the edge it stands on, the avatar is
        // still seen there in the picture: it moves onto that face, at the same point.
        return follower && follower->StepOntoSeenFace(*camera) && !camera->IsPointOccluded(transform->GetPosition());
    }
    if (outOfView)
        *outOfView = true;
    return false;
}

bool GameplaySpace::SwitchTo2D()
{
    if (m_space2D)
        return false;
    GameObject* player = FindNamed("Player");
    LF_FAIL_IF(!player, false, "Player3D does not exist!");
    Vector point;
    if (!CanProject(&point))
        return false;
    // A death in 2D puts the avatar back at its checkpoint in 3D: one kept from where the player
    // stood before, which the player cannot project from here, gives way to the avatar's place.
    ProjectedPlayer* avatar = ComponentOf<ProjectedPlayer>(FindNamed("ProjectedPlayer"));
    Camera* camera = ComponentOf<Camera>(player);
    PhysicsImageHost* image = PhysicsImageHost::Get();
    if (avatar && camera && image && !avatar->CheckpointSeenFrom(*camera, image->GetPhysicsGrid()))
        avatar->SaveCheckpoint();
    GameObjectManager* objects = Objects();
    if (!objects)
        return false;
    SetUpDeathBorder();
    m_space2D = objects->Create(String::FromLiteral("Space2D"), m_owner, String());
    if (!m_space2D) {
        RemoveDeathBorder();
        return false;
    }
    GameObject* player2D = CreatePlayer2D(m_space2D);
    if (Transform* transform = ComponentOf<Transform>(player2D))
        transform->SetPosition(point);
    PixelController* pixels = ComponentOf<PixelController>(player2D);
    if (pixels)
        pixels->m_lastSafePosition = point - GetProjectedPlayerCollisionOffset();
    SetPlayerControllerActive(player, false);
    if (pixels)
        pixels->SetActiveFlag(true);
    if (ComponentOf<PlayerController>(player)) {
        if (RigidBody* body = ComponentOf<RigidBody>(player))
            body->SetEnabled(false);
        if (Collider* collider = Collider::Find(player))
            collider->m_resolves = false;
        SetPaused(m_space2D, false);
    }
    bool paused = true;
    SendToObject(FindNamed("ProjectedPlayer"), AnimationMessages::SetAnimationPaused, paused);
    SendAudioEvent(StringRange("To2D"));
    SendAudioParam("Mode2D", 100.0f);
    return true;
}

GameObject* GameplaySpace::CreatePlayer2D(GameObject* space2D)
{
    GameObjectManager* objects = Objects();
    return objects ? objects->Create(String::FromLiteral("Player2D"), space2D, String::FromLiteral("Player2D"))
                   : nullptr;
}

bool GameplaySpace::SwitchTo3D()
{
    if (!m_space2D)
        return false;
    DestroySpace2D();
    GameObject* player = FindNamed("Player");
    if (RigidBody* body = ComponentOf<RigidBody>(player)) {
        body->SetEnabled(true);
        if (Collider* collider = Collider::Find(player))
            collider->m_resolves = true;
    }
    SetPaused(m_owner, false);
    SendToObject(m_owner, "To3D");
    SendAudioEvent(StringRange("To3D"));
    SendAudioParam("Mode2D", 0.0f);
    ActivatePlayerController();
    return true;
}

void GameplaySpace::DestroySpace2D()
{
    SetPaused(m_space2D, true);
    SetPaused(m_owner, false);
    if (GameObjectManager* objects = Objects())
        objects->Destroy(m_space2D->GetHandle());
    m_space2D = nullptr;
    RemoveDeathBorder();
}

void GameplaySpace::ActivatePlayerController()
{
    SetPlayerControllerActive(FindNamed("Player"), true);
}

void GameplaySpace::ProjectionFail(const String& text)
{
    ShowHUDMessage(text, ProjectionFailSeconds);
    SendAudioEvent(StringRange("ProjectionFail"));
    SendToObject(m_owner, "ProjectionFail");
}

void GameplaySpace::OnKillPlayer2D()
{
    // Under the credits the player does not walk the avatar, and the hint would stand over them.
    if (m_borderDeathExplained || !m_space2D || m_currentLevel == StringRange("Credits"))
        return;
    GameObject* avatar = FindNamed("Player2D");
    const PixelController* pixels = ComponentOf<PixelController>(avatar);
    const Transform* transform = ComponentOf<Transform>(avatar);
    const Camera* camera = ComponentOf<Camera>(FindNamed("Player"));
    if (!pixels || !transform || !camera
        || !ReachesDeathBorder(*pixels, transform->GetPosition() - GetProjectedPlayerCollisionOffset(), *camera))
        return;
    // Once a run: a player who has read it knows the frame.
    m_borderDeathExplained = true;
    ShowHUDMessage(String::FromCString(BorderDeathText), BorderDeathSeconds);
}

void GameplaySpace::SetUpDeathBorder()
{
    GameObjectManager* objects = Objects();
    GameObject* border = objects
        ? objects->Create(String::FromLiteral("DeathBorder"), m_owner, String::FromLiteral("DeathBorder"))
        : nullptr;
    Transform* transform = ComponentOf<Transform>(border);
    if (transform) {
        PlaceDeathBorder(*transform);
        // A viewport without height keeps the last shape the border had.
        if (Camera* camera = ComponentOf<Camera>(FindNamed("Player")))
            if (camera->GetViewportHeight() > 0)
                m_borderAspect = ViewAspect(*camera);
        transform->SetScale(Vector(BorderScale * m_borderAspect, BorderScale, BorderScale, 0.0f));
        if (ActionList* list = ComponentOf<ActionList>(border)) {
            Action* follow = new Action;
            follow->m_update =
                VariantFunction::BindLambda([this, transform](float, ActionList*) { PlaceDeathBorder(*transform); });
            list->AddAction(follow);
        }
    }
    SendToObject(m_owner, "To2D");
}

void GameplaySpace::PlaceDeathBorder(Transform& border)
{
    GameObject* player = FindNamed("Player");
    Transform* eye = ComponentOf<Transform>(player);
    if (!eye)
        return;
    border.SetPosition(eye->GetPosition());
    border.SetRotation(eye->GetRotation());
    Vector offset;
    Vector forward = -eye->GetRotation()[2];
    if (Camera* camera = ComponentOf<Camera>(player)) {
        offset = camera->m_offset;
        forward = -camera->GetBackward();
    }
    border.SetPosition(border.GetPosition() + offset + forward * BorderDistance);
}

float ViewAspect(const Camera& camera)
{
    const int height = camera.GetViewportHeight();
    return height > 0 ? static_cast<float>(camera.GetViewportWidth()) / static_cast<float>(height) : 16.0f / 9.0f;
}

Vector DeathBorderInnerEdge(const Camera& camera)
{
    // The frame hangs as PlaceDeathBorder and SetUpDeathBorder hang it, scaled to the view's shape.
    const float aspect = ViewAspect(camera);
    const Vector middle = camera.GetPosition() - camera.GetBackward() * BorderDistance;
    const float x = camera.Project(middle + camera.GetRight() * (BorderInner * BorderScale * aspect)).x;
    const float y = camera.Project(middle + camera.GetUp() * (BorderInner * BorderScale)).y;
    return Vector(std::fabs(x), std::fabs(y), 0.0f, 0.0f);
}

void GameplaySpace::RemoveDeathBorder()
{
    GameObject* border = FindNamed("DeathBorder");
    if (!border)
        return;
    if (RenderComponent* render = ComponentOf<RenderComponent>(border))
        render->SetVisible(false);
    if (GameObjectManager* objects = Objects())
        objects->Destroy(border->GetHandle());
}

}
