#include "Gameplay/Level/TriggerGoals.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/BlockingActions.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/Animation/AnimationMessages.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplayGlobals.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Gameplay/Projected/PixelController.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Input/InputSpace.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Orlavane {

namespace {

// The seconds of the goal sequences.
constexpr float GoalSeconds = 1.5f;
constexpr float PortalExitSeconds = 2.0f;
constexpr float CelebrationScale = 4.0f;
// The ride out of a level: the turn toward the target, the speed and the turn to its
// orientation.
constexpr float RailExitTurnSeconds = 0.5f;
constexpr float RailExitSpeed = 15.0f;
constexpr float RailExitAlignRate = 0.25f;

// What the goal sequence starts from.
struct GoalSnapshot {
    Vector scale;
    Matrix rotation;
    Vector position;
    Vector axis;
};

// A goal whose sequence runs already (on the trigger's parent, or the trigger itself): a touch in
// a later frame of the sequence neither sounds the goal again nor starts anything.
bool GoalRunning(GameObject* trigger)
{
    const ActionList* actions = ComponentOf<ActionList>(trigger->GetParent() ? trigger->GetParent() : trigger);
    return actions && !actions->GetActions().Empty();
}

void SetPixelControllerDead(bool dead)
{
    if (PixelController* pixels = ComponentOf<PixelController>(FindNamed("Player2D")))
        pixels->m_dead = dead;
}

// The colour fades in from t = 0.16 and is full from t = 0.52.
float GoalAlpha(float t)
{
    float a = std::clamp(t * 1.25f * 2.22222f - 0.44444f, 0.0f, 1.0f);
    return a * a * a * a;
}

void PortalExit(StringRange level, StringRange portal, GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    GameplaySpace* flow = trigger ? GetGameplaySpaceOf(trigger) : nullptr;
    if (!flow || GoalRunning(trigger))
        return;
    SendAudioEvent(StringRange("Play_goal"));
    flow->m_inTransition = true;
    String levelName = String::FromRange(level);
    String portalName = String::FromRange(portal);
    GameObjectHandle space = HandleOf(flow->GetOwner());
    RunGoalSequence(
        PortalExitSeconds, true, true, handle, VariantFunction::BindLambda([space, levelName, portalName, handle]() {
            GameplaySpace* flow = ComponentOf<GameplaySpace>(Live(space));
            if (!flow)
                return;
            if (portalName.Empty())
                LF_ERROR("Unnamed portal.");
            // The exit cannot fire again, not even one that leads nowhere.
            if (Trigger3D* exit = ComponentOf<Trigger3D>(Live(handle)))
                exit->SetTrigger(String());
            // Nowhere to go: the player is given back the 3D level and nothing is recorded.
            if (levelName.Empty()) {
                LF_ERROR("Unnamed level.");
                flow->m_inTransition = false;
                flow->SwitchTo3D();
                return;
            }
            GameplaySpace::SaveData& save = flow->m_saveData;
            if (save.m_prevLevelData.Size() > 1)
                save.m_prevLevelData.PopBack();
            flow->SaveProjPosition();
            GameplaySpace::PrevLevelData& top = save.GetCurrentLevelData();
            top.m_portalName = portalName;
            top.m_levelName = levelName;
            top.m_restoreEntry = false;
            flow->MarkLevelCompleted();
            flow->SwitchTo3D();
            flow->m_pendingLevel = save.GetCurrentLevelData().m_levelName;
        }));
}

void TriggerExit(StringRange name, GameObjectHandle handle)
{
    if (GameObject* exit = Name::FindObject(name)) {
        if (GameplaySpace* flow = GetGameplaySpaceOf(exit))
            flow->SwitchTo3D();
        SendToObject(exit, AnimationMessages::PlayTimeline);
    } else {
        TriggerGoal(handle);
    }
    if (GameObject* avatar = FindNamed("ProjectedPlayer"))
        if (Engine* engine = Engine::Instance())
            engine->GetObjectManager()->Destroy(avatar->GetHandle());
}

void FirstRotation(GameObjectHandle handle)
{
    GameObject* player = FindNamed("Player");
    RailPlayer* rail = ComponentOf<RailPlayer>(player);
    LF_FAIL_IF(!rail, void(), "FirstRotation needs the object Player on a rail.");
    if (rail->m_currentPoint != 0)
        return;
    float seconds = GetGameplayGlobalSeconds(String::FromLiteral("firstRotationTime"), 1.0f);
    RunGoalSequence(seconds, false, false, handle, VariantFunction(&TriggerNothing));
    rail->MoveForwards(seconds);
    QueueAction(player, new LerpAction(seconds, VariantFunction::BindLambda([](float t, float) {
        SendToObject(FindNamed("MainSpace"), GraphicsMessages::SetObjectColor, Vector(0.0f, 0.0f, 0.0f, 1.0f - t * t));
    })));
    SendAudioEvent(StringRange("FirstRotation"));
}

void RailExitLevel(StringRange name)
{
    GameObject* target = Name::FindObject(name);
    GameObject* player = FindNamed("Player");
    Transform* body = ComponentOf<Transform>(player);
    Camera* camera = ComponentOf<Camera>(player);
    Transform* goal = ComponentOf<Transform>(target);
    LF_FAIL_IF(!goal || !body || !camera, void(), "RailExitLevel needs the objects %s and Player with a camera.",
        String::FromRange(name).CStr());
    Matrix start = body->GetRotation();
    camera->LookAt(goal->GetPosition(), Vector(0.0f, 0.0f, 1.0f, 0.0f));
    Quaternion facing = Quaternion::FromMatrix(body->GetRotation());
    body->SetRotation(start);
    Quaternion from = Quaternion::FromMatrix(start);
    Quaternion aligned = Quaternion::FromMatrix(goal->GetRotation());
    Vector along = goal->GetPosition() - body->GetPosition();
    along.w = 0.0f;
    float length = Length3(along);
    Vector direction = length > 0.0f ? along * (1.0f / length) : Vector();
    GameObjectHandle targetHandle = target->GetHandle();
    GameObjectHandle playerHandle = player->GetHandle();

    auto* turn =
        new LerpAction(RailExitTurnSeconds, VariantFunction::BindLambda([playerHandle, from, facing](float t, float) {
            if (Transform* moving = ComponentOf<Transform>(Live(playerHandle)))
                moving->SetRotation(Matrix::RotationQuaternion(Quaternion::Slerp(from, facing, t)));
        }));
    auto* walk = new Action;
    auto elapsed = std::make_shared<float>(0.0f);
    walk->m_condition = VariantFunction::BindLambda([playerHandle, targetHandle, direction]() {
        Transform* moving = ComponentOf<Transform>(Live(playerHandle));
        Transform* aim = ComponentOf<Transform>(Live(targetHandle));
        return moving && aim && Dot3(aim->GetPosition() - moving->GetPosition(), direction) > 0.0f;
    });
    walk->m_update =
        VariantFunction::BindLambda([playerHandle, direction, elapsed, facing, aligned](float dt, ActionList*) {
            Transform* moving = ComponentOf<Transform>(Live(playerHandle));
            if (!moving)
                return;
            moving->SetPosition(moving->GetPosition() + direction * (dt * RailExitSpeed));
            *elapsed += dt;
            float t = std::min(*elapsed * RailExitAlignRate, 1.0f);
            moving->SetRotation(Matrix::RotationQuaternion(Quaternion::Slerp(facing, aligned, t)));
        });
    // The level is completed by the object the player rode to.
    walk->m_end = VariantFunction::BindLambda([targetHandle](ActionList*) {
        if (targetHandle.IsValid())
            TriggerGoal(targetHandle);
    });
    walk->m_autoDelete = true;
    auto* ride = new BlockingActions;
    ride->Add(turn);
    ride->Add(walk);
    QueueAction(player, ride);
    bool active = false;
    SendToObject(player, GameplayMessages::SetActive, active);
    if (GameplaySpace* flow = GetGameplaySpaceOf(player))
        flow->SwitchTo3D();
}

void Start2DLevel(GameObjectHandle handle)
{
    SendToObject(SpaceObjectOf(handle.Get()), GraphicsMessages::SetObjectColor, Vector(0.0f, 0.0f, 0.0f, 1.0f));
}

void UnlockLevel(StringRange level, GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    if (GameplaySpace* flow = trigger ? GetGameplaySpaceOf(trigger) : nullptr)
        flow->AddUnlockedLevel(String::FromRange(level));
}

}

void RunGoalSequence(float duration, bool fade, bool celebrate, GameObjectHandle handle, const VariantFunction& end)
{
    GameObject* trigger = handle.Get();
    if (!trigger)
        return;
    // A goal already in its sequence is left alone: a second touch would grow the cheering avatar
    // again and leave it grown.
    GameObject* goal = trigger->GetParent() ? trigger->GetParent() : trigger;
    ActionList* actions = ComponentOf<ActionList>(goal);
    Transform* goalTransform = ComponentOf<Transform>(goal);
    LF_FAIL_IF(!actions || !goalTransform, void(), "The goal %s needs an ActionList and a Transform.",
        goal->GetNameText().CStr());
    if (!actions->GetActions().Empty())
        return;
    GameObject* avatar = FindNamed("ProjectedPlayer");
    Transform* avatarTransform = ComponentOf<Transform>(avatar);
    Vector avatarScale = avatarTransform ? avatarTransform->GetScale() : Vector::s_oneXYZ;
    if (celebrate && avatar) {
        SendToObject(avatar, AnimationMessages::SetAnimationState, String::FromLiteral("LevelComplete"));
        bool paused = false;
        SendToObject(avatar, AnimationMessages::SetAnimationPaused, paused);
        if (avatarTransform)
            avatarTransform->SetScale(avatarScale * CelebrationScale);
    }
    if (GameObject* avatar2D = FindNamed("Player2D")) {
        SetPixelControllerDead(true);
        GameObject* space2D = SpaceObjectOf(avatar2D);
        if (InputSpace* input = ComponentOf<InputSpace>(space2D))
            input->SetActive(false);
        if (TimeSpace* clock = ComponentOf<TimeSpace>(space2D))
            clock->m_paused = true;
    }
    Matrix world = goalTransform->GetWorldMatrix();
    Vector axis = Vector(0.0f, 0.0f, 1.0f, 0.0f) * world;
    float axisLength = Length3(axis);
    GoalSnapshot snapshot{goalTransform->GetScale(), goalTransform->GetRotation(), goalTransform->GetPosition(),
        axisLength > 0.0f ? axis * (1.0f / axisLength) : Vector(0.0f, 0.0f, 1.0f, 0.0f)};
    GameObjectHandle goalHandle = goal->GetHandle();
    GameObjectHandle avatarHandle = HandleOf(avatar);
    auto* sequence = new LerpAction(
        duration, VariantFunction::BindLambda([snapshot, goalHandle, avatarHandle, fade](float t, float) {
            GameObject* goal = Live(goalHandle);
            Transform* transform = ComponentOf<Transform>(goal);
            if (!transform)
                return;
            Transform* avatar = ComponentOf<Transform>(Live(avatarHandle));
            Vector target = avatar ? avatar->GetPosition() : snapshot.position;
            Matrix turn = Matrix::RotationAxis(snapshot.axis, t * std::numbers::pi_v<float>);
            transform->Set(
                target * t + snapshot.position * (1.0f - t), snapshot.rotation * turn, snapshot.scale * (1.0f - t));
            if (fade)
                if (GraphicsSpace* graphics = ComponentOf<GraphicsSpace>(SpaceObjectOf(goal)))
                    graphics->m_objectColor = Vector(1.0f, 1.0f, 1.0f, GoalAlpha(t));
        }));
    sequence->m_end = VariantFunction::BindLambda([avatarHandle, avatarScale, celebrate, end](ActionList*) {
        if (celebrate) {
            if (Transform* avatar = ComponentOf<Transform>(Live(avatarHandle)))
                avatar->SetScale(avatarScale);
            SetPixelControllerDead(false);
        }
        Variant result;
        end.Call0(result);
    });
    actions->AddAction(sequence);
}

void TriggerGoal(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    if (!trigger || GoalRunning(trigger))
        return;
    SendAudioEvent(StringRange("Play_goal"));
    GameObjectHandle space = HandleOf(SpaceObjectOf(trigger));
    RunGoalSequence(GoalSeconds, true, true, handle, VariantFunction::BindLambda([space, handle]() {
        // The goal is reached once. A player still standing in it touches it again in the frame
        // its sequence ends, before the next level begins, and would sound it and start it afresh.
        if (Trigger3D* goal = ComponentOf<Trigger3D>(Live(handle)))
            goal->SetTrigger(String());
        SendToObject(Live(space), GameplayMessages::NextLevel);
    }));
}

void AddGoalTriggers(Gameplay& gameplay)
{
    gameplay.AddTriggerFunction(String::FromLiteral("TriggerGoal"), TriggerRow<&TriggerGoal>());
    gameplay.AddTriggerFunction(String::FromLiteral("PortalExit"), TriggerRow<&PortalExit>());
    gameplay.AddTriggerFunction(String::FromLiteral("TriggerExit"), TriggerRow<&TriggerExit>());
    gameplay.AddTriggerFunction(String::FromLiteral("FirstRotation"), TriggerRow<&FirstRotation>());
    gameplay.AddTriggerFunction(String::FromLiteral("RailExitLevel"), TriggerRow<&RailExitLevel>());
    gameplay.AddTriggerFunction(String::FromLiteral("Start2DLevel"), TriggerRow<&Start2DLevel>());
    gameplay.AddTriggerFunction(String::FromLiteral("UnlockLevel"), TriggerRow<&UnlockLevel>());
}

}
