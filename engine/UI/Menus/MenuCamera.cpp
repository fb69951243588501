#include "UI/Menus/MenuCamera.h"

#include "Containers/ReportError.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/FlowSupport.h"
#include "Graphics/Camera.h"

#include <cmath>

namespace Orlavane {

namespace {

// How far ahead the camera looks; only the direction matters.
constexpr float LookDistance = 5.0f;

void Turn(GameObject& holder)
{
    TimeSpace* clock = ComponentOf<TimeSpace>(SpaceObjectOf(&holder));
    float angle = static_cast<float>(clock ? clock->GetTime() : 0.0) * MenuCameraTurnRate;
    Vector target = holder.Get<Transform>()->GetPosition()
        + Vector(LookDistance * std::sin(angle), -LookDistance * std::cos(angle), 0.0f, 0.0f);
    holder.Get<Camera>()->LookAt(target, Vector(0.0f, 0.0f, 1.0f, 0.0f));
}

}

void StartMenuCamera()
{
    GameObject* holder = FindNamed("Camera");
    if (!holder)
        holder = FindNamed("Player");
    ActionList* list = ComponentOf<ActionList>(holder);
    if (!list || !holder->Has<Camera>() || !holder->Has<Transform>()) {
        LF_ERROR("The menu's scene has no \"Camera\" or \"Player\" with a camera, a transform and an action "
                 "list; its view stays still.");
        return;
    }
    // The action lives in holder's own list, so it ends with holder.
    auto* turn = new Action;
    turn->m_update = VariantFunction::BindLambda([holder](float, ActionList*) { Turn(*holder); });
    list->AddAction(turn);
}

}
