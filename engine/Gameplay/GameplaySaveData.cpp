#include "Containers/ReportError.h"
#include "Gameplay/GameplaySpace.h"

namespace Orlavane {

void GameplaySpace::SaveData::Reset()
{
    m_completedTutorial = false;
    m_completedLevels.Clear();
    m_prevLevelData.Clear();
    m_openedDoors.Clear();
    for (int i = 0; i < 4; ++i)
        m_prevLevelData.PushBack(PrevLevelData());
    m_prevLevelData.Back().m_restoreEntry = true;
}

GameplaySpace::PrevLevelData& GameplaySpace::SaveData::GetCurrentLevelData()
{
    if (m_prevLevelData.Empty()) {
        LF_ERROR("Missing save data.");
        // Writes go to an entry nobody reads, so the stack stays as it was.
        static PrevLevelData scratch;
        scratch = PrevLevelData();
        return scratch;
    }
    return m_prevLevelData.Back();
}

void GameplaySpace::SaveData::PushLevelData(const String& level, const String& portal)
{
    m_prevLevelData.PushBack(PrevLevelData());
    PrevLevelData& entry = m_prevLevelData.Back();
    entry.m_levelName = level;
    entry.m_portalName = portal;
    entry.m_levelProperties = GameplaySpace::LoadLevelProperties(level);
    entry.m_restoreEntry = false;
}

}
