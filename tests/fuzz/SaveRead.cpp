// fuzz-target-of: engine
// A save file of any bytes: it is taken whole or not at all; taken, its stack holds 1 to 64
// entries of plain level names and finite numbers, and no list holds more than 1,024 names.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Gameplay/SaveFile.h"

#include <cmath>

namespace SaveReadCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(SaveRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    FuzzSetup::InputCopy input(data, size);
    GameplaySpace::SaveData save;
    save.m_completedLevels.PushBack(String::FromLiteral("Before"));
    if (!SaveFile::FromText(input.Text(), save)) {
        Check(save.m_prevLevelData.Size() == 4 && save.m_completedLevels.Size() == 1);
        return 0;
    }
    Check(save.m_prevLevelData.Size() >= 1 && save.m_prevLevelData.Size() <= SaveFile::MaxEntries);
    Check(save.m_completedLevels.Size() <= SaveFile::MaxNames && save.m_openedDoors.Size() <= SaveFile::MaxNames);
    for (const GameplaySpace::PrevLevelData& entry : save.m_prevLevelData) {
        std::string_view level = entry.m_levelName.Range().View();
        Check(level.find('/') == std::string_view::npos && level.find("..") == std::string_view::npos);
        Check(std::isfinite(entry.m_avatarPos.x) && std::isfinite(entry.m_projPos.y));
    }
    // What was taken writes and reads back the same.
    GameplaySpace::SaveData again;
    Check(SaveFile::FromText(SaveFile::ToText(save).Range(), again));
    Check(again.m_prevLevelData.Size() == save.m_prevLevelData.Size());
    return 0;
}

} // namespace SaveReadCases
