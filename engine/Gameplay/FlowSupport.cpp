#include "Gameplay/FlowSupport.h"

#include "Engine/EngineMessages.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Level.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

GameObject* CreateObject(const char* prototype, GameObject* space, const char* name)
{
    Engine* engine = Engine::Instance();
    return engine ? engine->GetObjectManager()->Create(String::FromCString(prototype), space, String::FromCString(name))
                  : nullptr;
}

bool LevelExists(const String& level)
{
    if (!IsLevelName(level.Range().View()))
        return false;
    ResourceManager* resources = ResourceManager::Instance();
    String file = String::Concat(level.Range(), StringRange(".trr"));
    return resources && resources->HasResource(file.Range());
}

void SendAudioEvent(StringRange event)
{
    SendToEngine(EngineMessages::AudioEvent, String::FromRange(event));
}

void SendAudioParam(const char* name, float value)
{
    SendToEngine(EngineMessages::AudioParam, String::FromCString(name), value);
}

}
