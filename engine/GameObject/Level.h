#pragma once
// The data of one playable level: its placed objects, named groups of them, and its settings. A
// level is a ".trr" resource found by its file name; it never becomes an object itself, and
// building its objects leaves it unchanged, so a level can be built again for a restart.
#include "Containers/Array.h"
#include "Containers/Range.h"
#include "GameObject/GameObjectInstance.h"
#include "GameObject/LevelProperties.h"
#include "GameObject/ObjectGroup.h"
#include "Meta/MetaOf.h"

#include <string_view>

namespace Orlavane {

class GameObject;

class Level {
public:
    // Builds every placed object in space, in file order, each one fully initialised before the
    // next is made; the objects that could not be built are left out.
    Array<GameObject*> Instantiate(GameObject* space) const;

    // The level file's text: the root member "resource" holding the level as a typed value.
    String ToFileText();
    // Writes the level file; false, reported, when the file cannot be written.
    bool Save(const String& path);

    Array<GameObjectInstance> m_objects;
    Array<ObjectGroup> m_groups;
    LevelProperties m_properties;
};

// Whether name may name a level whose file comes from outside (a download, a save file): 1 to 64
// characters of A-Z a-z 0-9 _ . -, not starting with '.' or '-', without "..".
bool IsLevelName(std::string_view name);

// The level of the resource name + ".trr" (loaded on demand); null, reported, when there is none.
Level* GetLevel(StringRange name);

LF_META_DECLARE(Level)

}
