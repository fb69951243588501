#pragma once
// How the main menu starts a game: it reads the save when its page has loaded and tells the page
// whether there is a game to continue, and on "StartGame" begins a new game from the first level
// of the level list, or the saved one where the player last came in, behind the fade.

namespace Orlavane {

class GameObject;

// The menu object listens to itself for "MainMenuLoaded" and "StartGame".
void BindGameStart(GameObject* menu);

}
