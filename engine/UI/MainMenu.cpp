#include "UI/MainMenu.h"

#include "Engine/Engine.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

namespace {

// The object of that name, made from the prototype of that name in space when it does not exist
// yet; null when neither the object nor its prototype exists.
GameObject* FindOrCreate(const char* name, GameObject* space)
{
    StringRange text(name);
    if (GameObject* object = Name::FindObject(text))
        return object;
    ResourceManager* resources = Engine::Instance()->GetResourceManager();
    if (!resources->HasResource(String::Concat(text, StringRange(".trr")).Range()))
        return nullptr;
    String nameText = String::FromCString(name);
    return Engine::Instance()->GetObjectManager()->Create(nameText, space, nameText);
}

}

void ShowMainMenu()
{
    if (GameObject* uiSpace = FindOrCreate("UISpace", nullptr))
        FindOrCreate("HUDBrowser", uiSpace);
}

}
