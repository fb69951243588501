#include "Gameplay/Projected/Background2DComponent.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Graphics/Camera.h"

#include <cmath>

namespace Orlavane {

namespace {

// The path's angle runs at half the clock's seconds; its swings in x, y and z.
constexpr double AngleRate = 0.5;
constexpr double SwingX = 5.0;
constexpr double SwingY = 5.0;
constexpr double SwingZ = 3.0;

const Vector LookUp(0.0f, 0.0f, 1.0f, 0.0f);

}

LF_META_DEFINE(Background2DComponent, "Background2DComponent", RegisterComponent<Background2DComponent>)

const Vector Background2DComponent::PathCentre(-3.94258f, -8.91621f, 5.1045f, 1.0f);

Vector BackdropCameraPosition(double seconds)
{
    long double a = AngleRate * seconds;
    Vector swing(static_cast<float>(SwingX * std::sin(a)), static_cast<float>(-SwingY * std::cos(0.95L * a)),
        static_cast<float>(-SwingZ * std::cos(1.025L * a) * std::sin(0.975L * a)), 0.0f);
    return Background2DComponent::PathCentre + swing;
}

void Background2DComponent::Initialize(GameObject*, Engine* engine)
{
    GameObjectManager* objects = engine ? engine->GetObjectManager() : nullptr;
    GameObject* backdrop = objects ? objects->Create(String::FromLiteral("BackSpace"), nullptr, String()) : nullptr;
    if (!backdrop)
        return;
    m_backdrop = backdrop->GetHandle();
    GameplaySpace* flow = ComponentOf<GameplaySpace>(backdrop);
    if (!flow || flow->m_levelList.Empty()) {
        LF_ERROR("The BackSpace needs at least one level!");
        return;
    }
    flow->BeginLevel(flow->m_levelList[0]);

    GameObject* camera = Name::FindObject(StringRange("BackgroundCamera"));
    if (!camera) {
        LF_ERROR("The backdrop level %s has no BackgroundCamera.", flow->m_levelList[0].CStr());
        return;
    }
    // Reported by the lookups when missing.
    ActionList* list = camera->Get<ActionList>();
    Transform* transform = camera->Get<Transform>();
    Camera* view = camera->Get<Camera>();
    if (!list || !transform || !view)
        return;
    GameObjectHandle handle = camera->GetHandle();
    auto* drift = new Action;
    drift->m_update = VariantFunction::BindLambda([handle](float, ActionList*) {
        GameObject* object = Live(handle);
        const TimeSpace* clock = object ? ComponentOf<TimeSpace>(object->GetSpace()) : nullptr;
        Transform* moving = ComponentOf<Transform>(object);
        Camera* eye = ComponentOf<Camera>(object);
        if (!clock || !moving || !eye)
            return;
        moving->SetPosition(BackdropCameraPosition(clock->GetTime()));
        eye->LookAt(PathCentre, LookUp);
    });
    list->AddAction(drift);
}

void Background2DComponent::Uninitialize(GameObject*, Engine* engine)
{
    GameObjectManager* objects = engine ? engine->GetObjectManager() : nullptr;
    if (objects && m_backdrop.IsValid())
        objects->Destroy(m_backdrop);
    m_backdrop = GameObjectHandle();
}

}
