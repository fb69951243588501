#include "Gameplay/Level/RailPlayer.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/Name.h"
#include "GameObject/SpaceMessages.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/Rail.h"
#include "Gameplay/Projected/PixelController.h"

namespace Orlavane {

LF_META_DEFINE(RailPlayer, "RailPlayer", RegisterComponent<RailPlayer>)

void RailPlayer::Initialize(GameObject* space, Engine*)
{
    Rail* rail = GetSibling<Rail>();
    Transform* transform = GetSibling<Transform>();
    if (rail && transform && m_currentPoint >= 0
        && static_cast<std::size_t>(m_currentPoint) < rail->m_transforms.Size()) {
        *transform = rail->m_transforms[static_cast<std::size_t>(m_currentPoint)];
        transform->ModifyPosition();
    }
    if (space) {
        m_owner->Listen(space, String::FromLiteral("RailForwards"),
            VariantFunction::BindLambda([this](Object*) { MoveForwards(2.0f); }));
        m_owner->Listen(space, String::FromLiteral("RailForwardsTime"),
            VariantFunction::BindLambda([this](Object*, RefVariant* seconds) {
                if (seconds)
                    MoveForwards(static_cast<float>(seconds->ToNumber()));
            }));
        m_owner->Listen(space, String::FromLiteral("RailBackwards"),
            VariantFunction::BindLambda([this](Object*) { MoveBackwards(); }));
        m_owner->Listen(
            space, String::FromLiteral(SpaceMessages::LevelLoaded), VariantFunction::BindLambda([this](Object*) {
                if (GameplaySpace* flow = GetGameplaySpaceOf(m_owner))
                    flow->SwitchTo2D();
            }));
    }
    m_owner->Listen(m_owner, String::FromLiteral(GameplayMessages::SetActive),
        VariantFunction::BindLambda([this](Object*, bool active) { m_active = active; }));
}

bool RailPlayer::CanMove() const
{
    if (!m_active || m_moving)
        return false;
    Rail* rail = GetSibling<Rail>();
    if (!rail)
        return false;
    if (rail->m_transforms.Empty()) {
        LF_ERROR("The rail of %s has no points; it does not move.", m_owner->GetNameText().CStr());
        return false;
    }
    if (!m_owner->Has<ActionList>()) {
        LF_ERROR("%s has no ActionList to move its rail with; it does not move.", m_owner->GetNameText().CStr());
        return false;
    }
    return true;
}

void RailPlayer::MoveForwards(float seconds)
{
    if (!CanMove())
        return;
    int count = static_cast<int>(GetSibling<Rail>()->m_transforms.Size());
    m_currentPoint = m_currentPoint + 1 >= count ? 0 : m_currentPoint + 1;
    Move(seconds);
}

void RailPlayer::MoveBackwards()
{
    if (!CanMove())
        return;
    GameObject* player2D = Name::FindObject(StringRange("Player2D"));
    if (player2D && player2D->Has<PixelController>() && player2D->Get<PixelController>()->IsDead())
        return;
    int count = static_cast<int>(GetSibling<Rail>()->m_transforms.Size());
    m_currentPoint = m_currentPoint <= 0 || m_currentPoint > count ? count - 1 : m_currentPoint - 1;
    Move(1.0f);
}

void RailPlayer::Move(float seconds)
{
    GameplaySpace* flow = GetGameplaySpaceOf(m_owner);
    if (flow)
        flow->SwitchTo3D();
    LerpAction* move = GetSibling<Rail>()->MakeMoveAction(m_currentPoint, seconds, m_owner);
    if (!move)
        return;
    move->m_end = VariantFunction::BindLambda([this](ActionList*) {
        if (GameplaySpace* space = GetGameplaySpaceOf(m_owner))
            space->SwitchTo2D();
        m_moving = false;
    });
    m_moving = true;
    SendAddAction(m_owner, move);
}

}
