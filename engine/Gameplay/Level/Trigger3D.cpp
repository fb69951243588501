#include "Gameplay/Level/Trigger3D.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/SingleCallAction.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/Projected.h"
#include "Meta/MetaClassBuilder.h"
#include "Physics/CollisionPair.h"

namespace Orlavane {

namespace {

void RegisterTrigger3DMeta(MetaData* meta)
{
    RegisterComponent<Trigger3D>(meta);
    MetaClassBuilder<Trigger3D> metaClass(meta);
    LF_META_MEMBER(metaClass, m_trigger, 0);
    LF_META_MEMBER(metaClass, m_onCollide2D, 0);
    LF_META_MEMBER(metaClass, m_onCollide, 0);
    LF_META_MEMBER(metaClass, m_onLoad, 0);
}

// A side without a RigidBody still has its Transform.
GameObject* SideOwner(const Transform* side)
{
    return side ? side->GetOwner() : nullptr;
}

}

LF_META_DEFINE(Trigger3D, "Trigger3D", RegisterTrigger3DMeta)

void Trigger3D::Initialize(GameObject*, Engine*)
{
    String text = m_trigger;
    m_trigger = String();
    SetTrigger(text);
    m_owner->Listen(
        m_owner, String::FromLiteral("OnCollide"), VariantFunction::BindLambda([this](Object*, CollisionPair* pair) {
            if (pair)
                OnCollide(*pair);
        }));
    if (!m_onLoad)
        return;
    if (!m_owner->Has<ActionList>()) {
        LF_ERROR("%s runs its trigger on load but has no ActionList; it is not run.", m_owner->GetNameText().CStr());
        return;
    }
    ActionList& list = *m_owner->Get<ActionList>();
    list.AddAction(new SingleCallAction(VariantFunction::BindLambda([this]() { Run(); }), list));
}

void Trigger3D::Uninitialize(GameObject*, Engine*)
{
    SetTrigger(String());
}

void Trigger3D::SetTrigger(const String& text)
{
    const bool wasSet = !m_trigger.Empty();
    m_trigger = text;
    PhysicsImageHost* host = PhysicsImageHost::Get();
    if (!wasSet && !text.Empty()) {
        if (host && m_owner && m_owner->Has<Projected>())
            m_holdsSlot = host->RegisterPixelTrigger(
                m_owner, VariantFunction::BindLambda([this](GameObject* object) { OnPixelTrigger(object); }));
    } else if (wasSet && text.Empty() && m_holdsSlot) {
        if (host)
            host->UnregisterPixelTrigger(m_owner);
        m_holdsSlot = false;
    }
}

void Trigger3D::OnCollide(const CollisionPair& pair)
{
    if (!m_onCollide)
        return;
    GameObject* player = Name::FindObject(StringRange("Player"));
    if (player && (SideOwner(pair.m_first) == player || SideOwner(pair.m_second) == player))
        Run();
}

void Trigger3D::OnPixelTrigger(GameObject* object)
{
    if (!m_onCollide)
        return;
    if (!object || !object->Has<PixelController>())
        LF_ERROR("Message was not sent from Player2D!");
    Run();
}

void Trigger3D::Run()
{
    if (!(m_splitText == m_trigger)) {
        m_splitText = m_trigger;
        m_split = TriggerText();
        m_splitNamesFunction = m_split.Parse(m_splitText.Range());
    }
    if (!m_splitNamesFunction || !TakeFrame())
        return;
    SendToEngine(GameplayMessages::TriggerRan, m_owner ? m_owner->GetNameText() : String(), m_splitText);
    if (Gameplay* gameplay = GetGameplay())
        gameplay->CallTrigger(m_split, m_splitText.Range(), m_owner);
}

// A trigger runs its text at most once in a frame of its space's clock, not once per touch: the
// physics sends a contact in every sub-step and the 2D controller a touch in every step, several of
// each in a slow frame, and a hint or a goal's sound would go out that many times a frame.
bool Trigger3D::TakeFrame()
{
    const TimeSpace* clock = m_owner ? ComponentOf<TimeSpace>(m_owner->GetSpace()) : nullptr;
    if (!clock)
        return true;
    if (m_hasRun && m_runFrame == clock->m_frameCount)
        return false;
    m_hasRun = true;
    m_runFrame = clock->m_frameCount;
    return true;
}

}
