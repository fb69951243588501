#include "GameObject/Level.h"
#include "Gameplay/GameplaySpace.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

LevelProperties GameplaySpace::LoadLevelProperties(const String& level)
{
    String file = String::Concat(level.Range(), StringRange(".trr"));
    ResourceManager* resources = ResourceManager::Instance();
    if (resources && resources->HasResource(file.Range()))
        if (Level* found = GetLevel(level.Range()))
            return found->m_properties;
    return LevelProperties();
}

}
