#include "Gameplay/Level/LevelRequirements.h"

#include "GameObject/ComponentRegistration.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplaySpace.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

void RegisterLevelRequirementsMeta(MetaData* meta)
{
    RegisterComponent<LevelRequirements>(meta);
    MetaClassBuilder<LevelRequirements> metaClass(meta);
    LF_META_MEMBER(metaClass, m_levels, 0);
    LF_META_MEMBER(metaClass, m_trigger, 0);
}

}

LF_META_DEFINE(LevelRequirements, "LevelRequirements", RegisterLevelRequirementsMeta)

void LevelRequirements::Initialize(GameObject* space, Engine*)
{
    m_locked = false;
    GameObject* holder = space ? space : m_owner;
    // Without a game flow to ask, no level counts as completed.
    GameplaySpace* flow = m_levels.Empty() ? nullptr : holder->Get<GameplaySpace>();
    for (const String& level : m_levels) {
        if (!flow || !flow->IsLevelCompleted(level.Range())) {
            m_locked = true;
            return;
        }
    }
    if (Gameplay* gameplay = GetGameplay())
        gameplay->CallTrigger(m_trigger.Range(), m_owner);
}

}
