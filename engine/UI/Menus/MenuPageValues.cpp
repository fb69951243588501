#include "UI/Menus/MenuPageValues.h"

#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"

namespace Orlavane {

void FillMenuPageValues(PageValues& values)
{
    values.host = GetSettings()->ServerHost();
    // Asked every frame: a game without its flow is no fault of the pages.
    const GameplaySpace* flow = ComponentOf<GameplaySpace>(FindNamed("MainSpace"));
    if (!flow)
        return;
    values.levels = flow->m_portalLevels;
    for (const String& level : flow->m_portalLevels)
        values.levelTaglines.PushBack(GameplaySpace::LoadLevelProperties(level).m_tagline);
    values.unlockedLevels = flow->m_unlockedLevels;
    values.completedLevels = flow->m_saveData.m_completedLevels;
}

}
