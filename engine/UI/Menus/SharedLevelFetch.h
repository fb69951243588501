#pragma once
// The main menu's shared levels: the page names a level, the engine fetches its file from the
// level server in use and, when it is a level, keeps and starts it; anything else is told to the
// page in one line ("ShowNotice"), with the menu left as it was.
namespace Orlavane {

class GameObject;

// The menu object listens to itself for "FetchLevel".
void BindSharedLevelFetch(GameObject* menu);

}
