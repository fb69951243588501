#include "Gameplay/Level/TriggerObjects.h"

#include "Containers/FailIf.h"
#include "GameObject/Children.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/NameRegistry.h"
#include "GameObject/SpaceMessages.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/Animation/AnimationMessages.h"
#include "Gameplay/Animation/Timeline.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Graphics/Camera.h"
#include "Graphics/RenderComponent.h"
#include "Shared/OutputManager.h"

#include <cmath>

namespace Orlavane {

namespace {

// A used wall switch shows this texture.
const char* const UsedSwitchTexture = "RedWall_Diffuse.png";
// The half-angle under which a camera placed by LookAtObject sees half its target's height.
constexpr float LookAtHalfAngle = 0.4537856f;
constexpr float SlideSeconds = 0.05f;

void Destroy(GameObject* object)
{
    Engine* engine = Engine::Instance();
    if (object && engine)
        engine->GetObjectManager()->Destroy(object->GetHandle());
}

// Every live object of name, in registry order, taken before any of them is changed.
Array<GameObject*> AllNamed(StringRange name)
{
    const NameRegistry::Entry* entry = Name::FindEntry(name);
    return entry ? entry->value : Array<GameObject*>();
}

void PrintString(StringRange message)
{
    if (OutputManager* output = OutputManager::Instance())
        output->Print("%.*s", static_cast<int>(message.Size()), message.first);
}

void MoveObject(StringRange name, StringRange targetName)
{
    Transform* target = ComponentOf<Transform>(Name::FindObject(targetName));
    if (!target)
        return;
    for (GameObject* object : AllNamed(name))
        if (Transform* transform = ComponentOf<Transform>(object)) {
            transform->SetPosition(target->GetPosition());
            transform->SetRotation(target->GetRotation());
        }
}

void LookAtObject(StringRange name, StringRange targetName)
{
    GameObject* viewer = Name::FindObject(name);
    Transform* target = ComponentOf<Transform>(Name::FindObject(targetName));
    Transform* transform = ComponentOf<Transform>(viewer);
    if (!target || !transform)
        return;
    float distance = target->GetScale().y * 0.5f / std::tan(LookAtHalfAngle);
    transform->SetPosition(target->GetPosition() + target->GetRotation()[2] * distance);
    if (Camera* camera = ComponentOf<Camera>(viewer))
        camera->LookAt(target->GetPosition(), Vector(0.0f, 1.0f, 0.0f, 0.0f));
}

void TestTimeline(StringRange name)
{
    Name::FindObject(name);
}

void OpenBlastDoor(StringRange name, GameObjectHandle)
{
    GameObject* door = Name::FindObject(name);
    LF_FAIL_IF(!door, void(), "OpenBlastDoor: GameObject %s doesn't exist", String::FromRange(name).CStr());
    if (GameplaySpace* flow = GetGameplaySpaceOf(door))
        flow->SwitchTo3D();
    SendToObject(door, AnimationMessages::PlayTimeline);
}

void ToggleWallSwitch(StringRange name, GameObjectHandle handle)
{
    if (!handle.IsValid())
        return;
    RenderComponent* render = ComponentOf<RenderComponent>(handle.Get());
    if (!render || render->GetDiffuseFile() == StringRange(UsedSwitchTexture))
        return;
    render->SetDiffuseFile(String::FromCString(UsedSwitchTexture));
    OpenBlastDoor(name, handle);
}

void SlideObjectTo(GameObject* object, GameObjectHandle target)
{
    Transform* transform = ComponentOf<Transform>(object);
    Transform* to = ComponentOf<Transform>(target.Get());
    if (!transform || !to)
        return;
    Vector from = transform->GetPosition();
    Vector end = to->GetPosition();
    GameObjectHandle moving = object->GetHandle();
    QueueAction(object, new LerpAction(SlideSeconds, VariantFunction::BindLambda([moving, from, end](float t, float) {
        if (Transform* slid = ComponentOf<Transform>(Live(moving)))
            slid->SetPosition(from * (1.0f - t) + end * t);
    })));
}

void TriggerMove(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    if (!trigger)
        return;
    SendToObject(SpaceObjectOf(trigger), "RailForwards");
    if (GameObject* avatar = FindNamed("ProjectedPlayer"))
        SlideObjectTo(avatar, handle);
    // The trigger sits on what it removes; without a holder there is nothing to remove.
    Destroy(trigger->GetParent());
}

void OpenDoor(GameObjectHandle handle)
{
    GameObject* door = handle.Get();
    if (!door)
        return;
    Children* children = ComponentOf<Children>(door);
    Timeline* timeline =
        ComponentOf<Timeline>(children ? children->FindChild(StringRange("BlastDoorTimeline")) : nullptr);
    LF_FAIL_IF(
        !timeline, void(), "The door %s has no BlastDoorTimeline child with a Timeline.", door->GetNameText().CStr());
    if (timeline->IsPlaying())
        return;
    GameObject* space = SpaceObjectOf(door);
    if (GameplaySpace* flow = GetGameplaySpaceOf(door))
        flow->SwitchTo3D();
    door->Listen(space, String::FromLiteral(SpaceMessages::LevelLoaded), timeline->BindPlay());
}

void InitDoor(GameObjectHandle handle)
{
    GameObject* door = handle.Get();
    GameplaySpace* flow = door ? GetGameplaySpaceOf(door) : nullptr;
    if (!flow || door->GetNameText().Empty())
        return;
    const String& name = door->GetNameText();
    if (flow->m_openedDoorSet.Find(name.Range())) {
        Destroy(door);
        return;
    }
    flow->m_openedDoorSet.Insert(name, true);
    flow->m_saveData.m_openedDoors.PushBack(name);
    flow->SetArcadeVolumes();
    OpenDoor(handle);
}

void PlayTimeline(StringRange name)
{
    if (Timeline* timeline = ComponentOf<Timeline>(Name::FindObject(name)))
        timeline->Play();
    else if (OutputManager* output = OutputManager::Instance())
        output->Print("GameObject %.*s doesn't exist", static_cast<int>(name.Size()), name.first);
}

void DeleteGameObject(StringRange name)
{
    GameObject* object = Name::FindObject(name);
    // A space holds the game itself; level data removes only what lives in one.
    LF_FAIL_IF(object && !object->GetSpace(), void(), "DeleteGameObject: %s is a space and is kept.",
        object->GetNameText().CStr());
    // The menus and the HUD are the game's, not any level's: a level (a shared one above all) that
    // names them removes nothing.
    if (object && object->GetSpace() && object->GetSpace()->GetNameText() == StringRange("UISpace")) {
        PrintString(StringRange("DeleteGameObject: the pages of the game are kept."));
        return;
    }
    Destroy(object);
}

void AudioEvent(StringRange event)
{
    SendAudioEvent(event);
}

void Start2DMusic()
{
    SendAudioEvent(StringRange("Begin2D"));
}

}

void AddObjectTriggers(Gameplay& gameplay)
{
    gameplay.AddTriggerFunction(String::FromLiteral("PrintString"), TriggerRow<&PrintString>());
    gameplay.AddTriggerFunction(String::FromLiteral("MoveObject"), TriggerRow<&MoveObject>());
    gameplay.AddTriggerFunction(String::FromLiteral("LookAtObject"), TriggerRow<&LookAtObject>());
    gameplay.AddTriggerFunction(String::FromLiteral("TriggerNothing"), VariantFunction(&TriggerNothing));
    gameplay.AddTriggerFunction(String::FromLiteral("OpenBlastDoor"), TriggerRow<&OpenBlastDoor>());
    gameplay.AddTriggerFunction(String::FromLiteral("TestTimeline"), TriggerRow<&TestTimeline>());
    gameplay.AddTriggerFunction(String::FromLiteral("ToggleWallSwitch"), TriggerRow<&ToggleWallSwitch>());
    gameplay.AddTriggerFunction(String::FromLiteral("TriggerMove"), TriggerRow<&TriggerMove>());
    gameplay.AddTriggerFunction(String::FromLiteral("Start2DMusic"), TriggerRow<&Start2DMusic>());
    gameplay.AddTriggerFunction(String::FromLiteral("AudioEvent"), TriggerRow<&AudioEvent>());
    gameplay.AddTriggerFunction(String::FromLiteral("InitDoor"), TriggerRow<&InitDoor>());
    gameplay.AddTriggerFunction(String::FromLiteral("OpenDoor"), TriggerRow<&OpenDoor>());
    gameplay.AddTriggerFunction(String::FromLiteral("PlayTimeline"), TriggerRow<&PlayTimeline>());
    gameplay.AddTriggerFunction(String::FromLiteral("DeleteGameObject"), TriggerRow<&DeleteGameObject>());
}

}
