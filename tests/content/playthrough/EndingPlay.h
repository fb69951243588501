#pragma once
// The game's ending played from the Finale's completion: the menu board that waits for a key, the
// negative hub, the endless hub left by its pause page's Quit, the ending with its credit titles,
// the fake end of the game and the final goal that brings the main menu back. A table of steps, to
// be played after any step that completes the Finale; each step's line surely comes after the one
// before, so the lines that may come at any time in a scene are looked for in the whole trace.
#include "PlayThrough.h"

#include <vector>

namespace PlayThrough {

inline const std::vector<Step> EndingSteps = {
    {"The menu board waits for a key", "", "", "", "Level MainMenuEnd", 60},
    {"A key selects it", "Return", "", "", "Sound Play_selection", 30},
    {"The negative hub follows", "", "", "", "Level HubNeg", 30},
    {"Its desktop plays at the first glance", "", "", "", "Sound Play_Unlock_Mechanism", 30},
    {"Walking on opens the door and reaches the goal", "", "w", "", "Sound Play_goal", 60},
    {"The endless hub follows", "", "", "", "Level HubInfinity", 30},
    {"Escape pauses it", "Escape", "", "", "Paused yes", 30},
    {"Its pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton},
    {"Its Quit leads into the ending", "", "", ClickLowestButton, "Level Ending1", 60},
    {"Standing, the ending's cue is 3D", "", "", "", "Sound To3D", 30},
    {"Looked at, its desktop plays", "", "", "", "Sound Play_Unlock_Mechanism", 30},
    {"Walking, the ending's cue is 2D", "", "w", "", "Sound To2D", 30},
    {"Walking on reaches the fake end of the game", "", "w", "", "Level FakeGameEndLevel", 60},
    {"The fake end places the player", "", "w", "", "At Player ", 30},
    {"The desktop fills the view", "", "w", "", "At Player ", 30},
    {"Walking into the desktop reaches the final goal and the main menu", "", "w", "", "Level MainMenuLevel", 60},
    {"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 60},
    {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
};

}
