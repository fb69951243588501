#pragma once
// The trigger functions that stage the game's special scenes: the credits ride, the fake pause
// menu and fake end of the game, the final goal, the negative hub, the ending level with its
// credit titles and the menu level that waits for a key.
#include "Containers/Range.h"

namespace Orlavane {

class GameObject;
class Gameplay;

// Puts viewer where object's height fills a 60-degree view, facing the way object faces.
void PlaceViewerInFrontOf(GameObject* viewer, GameObject* object);
// The page of browser painted on every object of name, its part (e0, e1)-(e2, e3) in view.
void ShowBrowserTextureOn(GameObject* browser, StringRange name, float e0, float e1, float e2, float e3);

void AddSceneTriggers(Gameplay& gameplay);

}
