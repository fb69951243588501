#include "Gameplay/Level/LevelPortal.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/NameRegistry.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/SpaceMessages.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/BlockingActions.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/Actions/TimerAction.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/LevelRequirements.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/PointLight.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/Texture.h"
#include "Input/InputSpace.h"
#include "Math/Quaternion.h"
#include "Meta/Components/MetaArray.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Variants/Variant.h"
#include "Shared/OutputManager.h"
#include "UI/Browser.h"
#include "UI/PageMessages.h"

#include <cmath>

namespace Orlavane {

namespace {

void RegisterLevelPortalMeta(MetaData* meta)
{
    RegisterComponent<LevelPortal>(meta);
    MetaClassBuilder<LevelPortal> metaClass(meta);
    LF_META_MEMBER(metaClass, m_level, 0);
    LF_META_MEMBER(metaClass, m_screenName, 0);
    LF_META_MEMBER(metaClass, m_lightName, 0);
    LF_META_MEMBER(metaClass, m_headerName, 0);
    LF_META_MEMBER(metaClass, m_lightTrailName, 0);
    LF_META_MEMBER(metaClass, m_permaLocked, 0);
}

constexpr float TrailOffPower = 0.1f;
constexpr float TrailDonePower = 0.4f;
// A trail of a level just completed for the first time waits, then lights up.
constexpr float TrailWaitSeconds = 2.5f;
constexpr float TrailRiseSeconds = 0.5f;
// Half the camera's vertical field of view of 60 degrees.
constexpr float HalfFieldOfView = 0.5235988f;

// The object named name; none for an empty name.
GameObject* ObjectNamed(const String& name)
{
    return name.Range().Empty() ? nullptr : Name::FindObject(name.Range());
}

}

LF_META_DEFINE(LevelPortal, "LevelPortal", RegisterLevelPortalMeta)

bool ReadLevelTitleRect(const RefVariant& rect, float (&out)[4])
{
    MetaArray* meta = rect.GetType() ? rect.GetType()->FindComponent<MetaArray>() : nullptr;
    u32 count = meta ? meta->Size(rect.GetData()) : 0;
    for (i32 missing = 3; missing >= static_cast<i32>(count); --missing)
        LF_ERROR("Extraction index %i out of bounds.", missing);
    if (count < 4)
        return false;
    u32 index = 0;
    bool numbers = true;
    meta->ForEach(rect.GetData(), [&](const RefVariant& element) {
        if (index >= 4)
            return;
        RefVariant value = element.Unwrapped();
        if (value.GetType() && value.GetType()->HasComponent<MetaNumber>())
            out[index] = static_cast<float>(value.ToNumber());
        if (!value.GetType() || !value.GetType()->HasComponent<MetaNumber>() || !std::isfinite(out[index])) {
            LF_ERROR("LevelTitleRect entry %u is not a number.", index);
            numbers = false;
        }
        ++index;
    });
    return numbers;
}

bool LevelPortal::IsLocked() const
{
    const LevelRequirements* requirements = ComponentOf<LevelRequirements>(m_owner);
    return requirements && requirements->IsLocked();
}

void LevelPortal::OnInitialize(GameObject* space, Engine*)
{
    if (!space)
        return;
    m_owner->Listen(space, String::FromLiteral(SpaceMessages::LevelLoaded),
        VariantFunction::BindLambda([this](Object*) { OnLevelLoaded(); }));
    if (GameplaySpace* flow = ComponentOf<GameplaySpace>(space))
        flow->AddPortalLevel(m_level);
}

void LevelPortal::Update(float)
{
    GameObject* space = m_owner ? m_owner->GetSpace() : nullptr;
    const InputSpace* input = ComponentOf<InputSpace>(space);
    if (m_moving || !input || !input->IsBindingDown(StringRange("Interact")))
        return;
    const ProjectedPlayer* avatar = ComponentOf<ProjectedPlayer>(Name::FindObject(StringRange("ProjectedPlayer")));
    GameObject* surface = avatar ? Live(avatar->m_current.m_surface) : nullptr;
    if (!surface || surface != ObjectNamed(m_screenName))
        return;
    if (RefusesEntry()) {
        ShowHUDMessage(String::FromLiteral("This screen is locked."), LockedMessageSeconds);
        return;
    }
    GameplaySpace* flow = GetGameplaySpaceOf(m_owner);
    GameObject* player = Name::FindObject(StringRange("Player"));
    if (!flow || !ComponentOf<Transform>(player))
        return;
    if (flow->m_space2D)
        flow->SwitchTo3D();
    MoveToScreen(false, *player->Get<Transform>());
    SetTicketVisible(false);
    flow->m_saveData.m_completedTutorial = true;
    flow->m_saveData.GetCurrentLevelData().m_portalName = m_owner->GetNameText();
    flow->SaveEntryTransforms();
    flow->SaveGame(flow->m_saveData);
}

void LevelPortal::MoveToScreen(bool back, const Transform& from)
{
    GameplaySpace* flow = GetGameplaySpaceOf(m_owner);
    GameObject* player = Name::FindObject(StringRange("Player"));
    m_moving = true;
    if (flow)
        flow->m_inTransition = true;
    if (!back && flow)
        flow->PlayLevelMusic(m_level, GameplaySpace::LoadLevelProperties(m_level));
    if (m_screenName.Range().Empty())
        LF_ERROR("Portal %s has no screen name.", m_owner->GetNameText().CStr());

    Glide glide;
    glide.back = back;
    glide.startPosition = from.GetPosition();
    glide.startRotation = from.GetRotation();
    glide.player = HandleOf(player);
    GameObject* screen = ObjectNamed(m_screenName);
    const Transform* screenTransform = ComponentOf<Transform>(screen);
    if (!screenTransform)
        return AbandonGlide(glide, "its screen");
    if (!ComponentOf<Transform>(player))
        return AbandonGlide(glide, "Player");
    if (!HasSibling<ActionList>())
        return AbandonGlide(glide, "an ActionList");
    if (!back)
        ShowPortalTexture(screen);

    // A screen of this height exactly fills the camera's view from this distance.
    float distance = std::fabs(screenTransform->GetScale().y) / (2.0f * std::tan(HalfFieldOfView));
    Vector eyeOffset;
    if (const Camera* camera = ComponentOf<Camera>(player))
        eyeOffset = camera->m_offset;
    glide.targetPosition = screenTransform->GetPosition() + screenTransform->GetRotation()[2] * distance - eyeOffset;
    glide.targetPosition.w = 1.0f;
    glide.screenRotation = screenTransform->GetRotation();

    auto* move = new LerpAction(GlideSeconds, VariantFunction::BindLambda([glide](float t, float) { Step(glide, t); }));
    move->m_end = VariantFunction::BindLambda([this, glide](ActionList*) { EndGlide(glide); });
    SendAddAction(m_owner, move);
    Step(glide, 0.0f);
}

void LevelPortal::Step(const Glide& glide, float t)
{
    GameObject* player = Live(glide.player);
    Transform* transform = ComponentOf<Transform>(player);
    if (!transform)
        return;
    float along = glide.back ? 1.0f - t : t;
    Vector position = glide.targetPosition * along + glide.startPosition * (1.0f - along);
    position.w = 1.0f;
    transform->SetPosition(position);
    transform->SetRotation(Matrix::RotationQuaternion(Quaternion::Slerp(
        Quaternion::FromMatrix(glide.startRotation), Quaternion::FromMatrix(glide.screenRotation), along)));
    // The hub's lights go out as the screen fills the view, and come back on the way out.
    if (const ObjectSpace* objects = ComponentOf<ObjectSpace>(player->GetSpace()))
        for (GameObject* object : objects->GetObjects())
            if (PointLight* light = ComponentOf<PointLight>(object))
                light->m_radius = light->m_baseRadius * (1.0f - along);
}

void LevelPortal::EndGlide(const Glide& glide)
{
    if (Transform* transform = ComponentOf<Transform>(Live(glide.player))) {
        transform->SetPosition(glide.back ? glide.startPosition : glide.targetPosition);
        transform->SetRotation(glide.back ? glide.startRotation : glide.screenRotation);
    }
    GameplaySpace* flow = GetGameplaySpaceOf(m_owner);
    if (flow && !glide.back) {
        flow->m_saveData.PushLevelData(m_level, m_owner->GetNameText());
        flow->SaveProjPosition();
        SendToObject(m_owner->GetSpace(), GameplayMessages::StartLevelNoFade, m_level);
    }
    if (flow && glide.back) {
        GameplaySpace::PrevLevelData& top = flow->m_saveData.GetCurrentLevelData();
        if (top.m_newlyCompleted) {
            top.m_newlyCompleted = false;
            SendTicketCount(true);
        }
    }
    if (flow) {
        flow->SaveProjPosition();
        if (glide.back) {
            flow->SaveEntryTransforms();
            flow->SaveGame(flow->m_saveData);
            flow->SwitchTo2D();
        }
        flow->m_inTransition = false;
    }
    m_moving = false;
}

void LevelPortal::AbandonGlide(const Glide& glide, const char* missing)
{
    LF_ERROR("Portal %s cannot glide without %s; the glide ends at once.", m_owner->GetNameText().CStr(), missing);
    if (glide.back) {
        EndGlide(glide);
        return;
    }
    if (GameplaySpace* flow = GetGameplaySpaceOf(m_owner))
        flow->m_inTransition = false;
    m_moving = false;
}

void LevelPortal::OnLevelLoaded()
{
    Array<GameObject*> trails;
    if (!m_lightTrailName.Range().Empty())
        if (const NameRegistry::Entry* entry = Name::FindEntry(m_lightTrailName.Range()))
            trails = entry->value;
    bool locked = IsLocked();
    GameplaySpace* flow = GetGameplaySpaceOf(m_owner);
    if (flow && !locked)
        flow->AddUnlockedLevel(m_level);
    if (GameObject* light = ObjectNamed(m_lightName); light && locked) {
        if (PointLight* point = ComponentOf<PointLight>(light))
            point->m_enabled = false;
        if (RenderComponent* render = ComponentOf<RenderComponent>(light))
            render->SetEmissivePower(0.0f);
    }
    for (GameObject* trail : trails)
        UpdateLightTrail(trail);

    if (GameObject* screen = ObjectNamed(m_screenName)) {
        RenderComponent* render = ComponentOf<RenderComponent>(screen);
        String exit = String::Concat(m_owner->GetNameText().Range(), StringRange("_PortalExit.png"));
        if (render && render->GetDiffuseFile() == exit.Range()) {
            // The screen keeps the picture of the way out it shows.
        } else if (render && locked) {
            render->SetDiffuseFile(String::FromLiteral("Black.png"));
        } else {
            ShowPortalTexture(screen);
        }
    }

    if (GameObject* titles = Name::FindObject(StringRange("ArcadeCabinetTitles"))) {
        m_owner->Listen(titles, String::FromLiteral(PageMessages::LevelTitleRect),
            VariantFunction::BindLambda([this](Object*, RefVariant* name, RefVariant* rect) {
                if (name && rect)
                    OnLevelTitleRect(name->ToStringRange(), *rect);
            }));
    } else if (OutputManager* output = OutputManager::Instance()) {
        output->Print("No title object for arcade cabinets!");
    }
}

void LevelPortal::ShowPortalTexture(GameObject* screen) const
{
    RenderComponent* render = ComponentOf<RenderComponent>(screen);
    if (!render)
        return;
    String picture = String::Concat(m_level.Range(), StringRange("_Portal.png"));
    if (render->GetDiffuseFile() != picture.Range())
        render->SetDiffuseFile(picture);
}

void LevelPortal::UpdateLightTrail(GameObject* trail)
{
    RenderComponent* render = ComponentOf<RenderComponent>(trail);
    if (!render)
        return;
    GameplaySpace* flow = GetGameplaySpaceOf(m_owner);
    bool done = !IsLocked() && flow && flow->IsLevelCompleted(m_level.Range());
    render->SetEmissivePower(done ? TrailDonePower : TrailOffPower);
    render->SetEmissiveFile(String::FromLiteral(done ? "Green.png" : "White.png"));

    const GameplaySpace::PrevLevelData* top = flow ? &flow->m_saveData.GetCurrentLevelData() : nullptr;
    if (!top || !top->m_newlyCompleted || top->m_levelName != m_level.Range())
        return;
    render->SetEmissivePower(TrailOffPower);
    render->SetEmissiveFile(String::FromLiteral("Green.png"));
    ActionList* list = ComponentOf<ActionList>(m_owner);
    if (!list)
        return;
    GameObjectHandle handle = trail->GetHandle();
    auto* lightUp = new BlockingActions;
    lightUp->Add(new TimerAction(VariantFunction::BindLambda([]() {}), TrailWaitSeconds));
    lightUp->Add(new LerpAction(TrailRiseSeconds, VariantFunction::BindLambda([handle](float t, float) {
        if (RenderComponent* lit = ComponentOf<RenderComponent>(Live(handle)))
            lit->SetEmissivePower(TrailDonePower * t);
    })));
    list->AddAction(lightUp);
}

void LevelPortal::OnLevelTitleRect(StringRange levelName, const RefVariant& rect)
{
    if (!StringRange::Equals(levelName, m_level.Range()))
        return;
    float numbers[4] = {};
    if (ReadLevelTitleRect(rect, numbers))
        SetTitleRect(numbers);
}

void LevelPortal::SetTitleRect(const float (&rect)[4]) const
{
    GameObject* header = ObjectNamed(m_headerName);
    const Browser* page = ComponentOf<Browser>(Name::FindObject(StringRange("ArcadeCabinetTitles")));
    if (!header || !page)
        return;
    // The handlers take the page's own texture, never a copy of it.
    if (Texture* texture = page->GetPageTexture(); texture && header->m_messager) {
        header->m_messager->Send(StringRange(GraphicsMessages::SetDiffuseTexture), *texture);
        header->m_messager->Send(StringRange(GraphicsMessages::SetEmissiveTexture), *texture);
    }
    if (RenderComponent* render = ComponentOf<RenderComponent>(header))
        render->SetTexOffset(Vector(rect[0], rect[2], rect[1], rect[3]));
}

}
