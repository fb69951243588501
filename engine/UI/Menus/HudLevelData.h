#pragma once
// What the HUD page asks for when it has loaded ("GetBrowserLevelData"): the game's input comes
// on, and the page gets the level's tagline, the hub hint on a completed level, the level's
// read-out and the tickets.

namespace Orlavane {

class GameObject;

// The HUD object listens to itself for "GetBrowserLevelData".
void BindHudLevelData(GameObject* hud);

}
