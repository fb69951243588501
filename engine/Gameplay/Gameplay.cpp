#include "Gameplay/Gameplay.h"

#include "Containers/FailIf.h"
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Animation/Animation.h"
#include "Gameplay/Animation/AnimationInfo.h"
#include "Gameplay/Animation/Timeline.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Gameplay/Level/LevelPortal.h"
#include "Gameplay/Level/LevelRequirements.h"
#include "Gameplay/Level/Rail.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Level/RotatingComponent.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Gameplay/Level/TriggerGoals.h"
#include "Gameplay/Level/TriggerMessages.h"
#include "Gameplay/Level/TriggerObjects.h"
#include "Gameplay/Level/TriggerScenes.h"
#include "Gameplay/Level/TriggerTutorial.h"
#include "Gameplay/Level/TriggerText.h"
#include "Gameplay/PlayerController.h"
#include "Gameplay/Projected/GraphicsImageHost.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Graphics.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

void RegisterGameplayMeta(MetaData* meta)
{
    RegisterSystemType<Gameplay>(meta);
    MetaClassBuilder<Gameplay> noMembers(meta);
}

}

LF_META_DEFINE(Gameplay, "Gameplay", RegisterGameplayMeta)

Gameplay* GetGameplay()
{
    Engine* engine = Engine::Instance();
    return engine ? engine->GetSystemManager()->GetSystem<Gameplay>() : nullptr;
}

Gameplay::Gameplay() = default;

Gameplay::~Gameplay()
{
    Shutdown();
}

void Gameplay::Initialize()
{
    GetMetaData<PlayerController>();
    GetMetaData<Trigger3D>();
    GetMetaData<ProjectedPlayer>();
    GetMetaData<Animation>();
    GetMetaData<AnimationInfo>();
    GetMetaData<Timeline>();
    GetMetaData<Rail>();
    GetMetaData<RailPlayer>();
    GetMetaData<LevelPortal>();
    GetMetaData<RotatingComponent>();
    GetMetaData<LevelRequirements>();
    BuildTriggerTable();
    if (Engine* engine = Engine::Instance())
        Listen(engine, String::FromLiteral("TriggerFunction"),
            VariantFunction::BindLambda(
                [this](Object*, StringRange text, GameObject* object) { CallTrigger(text, object); }));
    // Looked up without a report: a game without the renderer runs on the images it is sent.
    Engine* engine = Engine::Instance();
    if (Graphics* graphics = engine ? engine->GetSystemManager()->FindSystem<Graphics>() : nullptr) {
        m_imageHost = std::make_unique<GraphicsImageHost>(*graphics);
        PhysicsImageHost::Install(m_imageHost.get());
    }
}

void Gameplay::Shutdown()
{
    if (m_imageHost && PhysicsImageHost::Get() == m_imageHost.get())
        PhysicsImageHost::Install(nullptr);
    m_imageHost.reset();
}

void Gameplay::Update()
{
    for (std::size_t i = 0; i < m_spaces.Size(); ++i)
        m_spaces[i]->Update();
    for (std::size_t i = 0; i < m_updateList.Size(); ++i) {
        GameplayUpdateBase* component = m_updateList[i];
        if (!component->IsActive())
            continue;
        GameObject* owner = component->GetOwner();
        GameObject* clockHolder = owner->GetSpace();
        if (!clockHolder) {
            if (!owner->Has<TimeSpace>())
                continue;
            clockHolder = owner;
        }
        if (TimeSpace* clock = clockHolder->Get<TimeSpace>())
            component->Update(clock->m_step);
    }
}

void Gameplay::CallTrigger(StringRange text, GameObject* object)
{
    TriggerText parsed;
    if (parsed.Parse(text))
        CallTrigger(parsed, text, object);
}

void Gameplay::CallTrigger(const TriggerText& parsed, StringRange text, GameObject* object)
{
    const VariantFunction* found = FindTriggerFunction(parsed.name);
    LF_FAIL_IF(!found, void(), "No trigger function exists for \"%s\"", String::FromRange(text).CStr());
    // The function may rebuild the table while it runs.
    VariantFunction function = *found;
    Array<Variant> arguments;
    arguments.Reserve(parsed.arguments.Size() + 1);
    for (StringRange piece : parsed.arguments)
        arguments.PushBack(Variant::Of(piece));
    if (object)
        arguments.PushBack(Variant::Of(object->GetHandle()));
    Variant result;
    function.Call(result, arguments.All());
}

void Gameplay::BuildTriggerTable()
{
    AddMessageTriggers(*this);
    AddTutorialTriggers(*this);
    AddGoalTriggers(*this);
    AddObjectTriggers(*this);
    AddSceneTriggers(*this);
}

void Gameplay::AddTriggerFunction(const String& name, const VariantFunction& function)
{
    m_triggerFunctions.Insert(name, function);
    if (m_triggerTextCounts.Find(name.Range()))
        m_triggerTextCounts.Remove(name.Range());
}

void Gameplay::AddTriggerFunction(const String& name, const TriggerRowFunction& row)
{
    m_triggerFunctions.Insert(name, row.function);
    m_triggerTextCounts.Insert(name, static_cast<int>(row.texts));
}

int Gameplay::GetTriggerTextCount(StringRange name) const
{
    const HashMap<String, int>::Cell* cell = m_triggerTextCounts.Find(name);
    return cell ? cell->value : -1;
}

const VariantFunction* Gameplay::FindTriggerFunction(StringRange name) const
{
    const HashMap<String, VariantFunction>::Cell* cell = m_triggerFunctions.Find(name);
    return cell ? &cell->value : nullptr;
}

}
