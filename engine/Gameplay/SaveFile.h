#pragma once
// The save file "Save.trr" in the player's folder: the player's progress written whole, and read
// back into the live progress only when every part of it is sound.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Gameplay/GameplaySpace.h"

namespace Orlavane {

LF_META_DECLARE(GameplaySpace::PrevLevelData)
LF_META_DECLARE(Array<GameplaySpace::PrevLevelData>)
LF_META_DECLARE(GameplaySpace::SaveData)

namespace SaveFile {

// Bounds of a sound save: more would be a damaged or hostile file, not a player's progress.
constexpr std::size_t MaxBytes = 1 << 20;
constexpr std::size_t MaxEntries = 64;
constexpr std::size_t MaxNames = 1024;

// The file's text: the root member "resource" holding the save data.
String ToText(const GameplaySpace::SaveData& saveData);
// Reads text over a copy of into and commits it only when it reads without a fault and holds 1
// to MaxEntries stack entries, level names a downloaded level could have (or none), finite
// numbers and at most MaxNames names a list. Unsaved members of the entries into already has
// keep their values. False, reported, with into unchanged otherwise.
bool FromText(StringRange text, GameplaySpace::SaveData& into);

// Reads the player's save file into saveData; false when there is none or it is not sound (then
// reported and moved aside to "Save.trr.corrupt", and saveData unchanged).
bool Load(GameplaySpace::SaveData& saveData);
// Writes the save file whole; false, reported, when it cannot be written.
bool Save(const GameplaySpace::SaveData& saveData);

}

}
