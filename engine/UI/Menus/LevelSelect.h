#pragma once
// The engine side of the level-select page: it hands the page the list of levels to pick from,
// the main space's level-select list, which is game data.

namespace Orlavane {

class GameObject;

// The menu object listens to itself for "InitLevelSelect" and answers each with "AllLevels".
void BindLevelSelect(GameObject* menu);

}
