#include "Gameplay/Level/TriggerMessages.h"

#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/TimerAction.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "GameObject/Transform.h"

#include <memory>

namespace Orlavane {

namespace {

struct Hint {
    const char* tag;
    const char* text;
};

// The icons carry no margin of their own: the page's spacing (hud.css) sets them apart from the words.
const Hint Hints[] = {
    {"Movement", "<img valign='center' width='55pt' height='35pt' src='img/WASD.png' /> to Move"},
    {"ChangeMode",
        "Look at <div class='player'/> and left click <img src='img/left_mouse.png' /> to step into the picture"},
    {"NotDoingAnythingInHub", "Left Click <img src='img/left_mouse.png' /> to step into the picture"},
    {"MoveCamera", "<img src='img/mouse.png' /> to look around"},
    {"EnterScreen", "Move <span class='player'/> onto the next <b>Screen</b> and hold <b>E</b>"},
};

void DisplayMessage(StringRange text, GameObjectHandle handle)
{
    DisplayMessageTimed(text, MessageSeconds, handle);
}

void DisplayMessageTimed2(StringRange tag, float seconds, GameObjectHandle handle)
{
    DisplayMessageTimed(GetHintText(tag), seconds, handle);
}

void DisplayMessageForever(StringRange text, GameObjectHandle handle)
{
    DisplayMessageTimed(text, MessageForeverSeconds, handle);
}

void DisplayMessageForever2(StringRange tag, GameObjectHandle handle)
{
    DisplayMessageTimed(GetHintText(tag), MessageForeverSeconds, handle);
}

// Runs show after delay seconds of the triggering object's space time, on its own actions.
template <typename F>
void AfterDelay(float delay, GameObjectHandle handle, F show)
{
    GameObject* object = handle.Get();
    if (!object)
        return;
    QueueAction(object, new TimerAction(VariantFunction::BindLambda(show), delay));
}

void DisplayMessageDelayed(float delay, StringRange text, GameObjectHandle handle)
{
    String copy = String::FromRange(text);
    AfterDelay(delay, handle, [copy, handle]() { DisplayMessageTimed(copy.Range(), MessageSeconds, handle); });
}

void DisplayMessageDelayed2(float delay, StringRange tag, GameObjectHandle handle)
{
    StringRange hint = GetHintText(tag);
    AfterDelay(delay, handle, [hint, handle]() { DisplayMessageTimed(hint, MessageSeconds, handle); });
}

void DisplayMessageForever2Delayed(StringRange tag, float delay, GameObjectHandle handle)
{
    // The trigger text may be gone when the time is up.
    String copy = String::FromRange(tag);
    AfterDelay(delay, handle, [copy, handle]() { DisplayMessageForever2(copy.Range(), handle); });
}

void HintWhileNear(float radius, float seconds, StringRange text, GameObjectHandle handle)
{
    GameObject* object = handle.Get();
    if (!object)
        return;
    String copy = String::FromRange(text);
    auto* hint = new Action;
    // The time near is this action's own and is kept while the player is away.
    auto near = std::make_shared<float>(0.0f);
    hint->m_update = VariantFunction::BindLambda([near, radius, seconds, copy, handle](float dt, ActionList*) {
        Transform* player = ComponentOf<Transform>(FindNamed("Player"));
        Transform* trigger = ComponentOf<Transform>(handle.Get());
        if (!player || !trigger)
            return;
        Vector apart = player->GetPosition() - trigger->GetPosition();
        if (apart.x * apart.x + apart.y * apart.y + apart.z * apart.z < radius * radius)
            *near += dt;
        if (*near >= seconds) {
            *near = 0.0f;
            DisplayMessageTimed(copy.Range(), MessageSeconds, handle);
        }
    });
    QueueAction(object, hint);
}

}

StringRange GetHintText(StringRange tag)
{
    for (const Hint& hint : Hints)
        if (StringRange::Equals(tag, StringRange(hint.tag)))
            return StringRange(hint.text);
    return StringRange();
}

void DisplayMessageTimed(StringRange text, float seconds, GameObjectHandle handle)
{
    SendToObject(SpaceObjectOf(handle.Get()), GameplayMessages::DisplayHUDMessage, String::FromRange(text), seconds);
}

void HideMessage(GameObjectHandle handle)
{
    SendToObject(SpaceObjectOf(handle.Get()), GameplayMessages::HideHUDMessage);
}

void AddMessageTriggers(Gameplay& gameplay)
{
    gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessage"), TriggerRow<&DisplayMessage>());
    gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessageTimed"), TriggerRow<&DisplayMessageTimed>());
    gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessageTimed2"), TriggerRow<&DisplayMessageTimed2>());
    gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessageForever"), TriggerRow<&DisplayMessageForever>());
    gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessageForever2"), TriggerRow<&DisplayMessageForever2>());
    gameplay.AddTriggerFunction(String::FromLiteral("HideMessage"), TriggerRow<&HideMessage>());
    gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessageDelayed"), TriggerRow<&DisplayMessageDelayed>());
    gameplay.AddTriggerFunction(String::FromLiteral("DisplayMessageDelayed2"), TriggerRow<&DisplayMessageDelayed2>());
    gameplay.AddTriggerFunction(
        String::FromLiteral("DisplayMessageForever2Delayed"), TriggerRow<&DisplayMessageForever2Delayed>());
    gameplay.AddTriggerFunction(String::FromLiteral("HintWhileNear"), TriggerRow<&HintWhileNear>());
}

}
