#pragma once
// The names of the messages of the game flow: the level sequence, the pause menu's actions and
// the HUD's messages on the game-play space, and the player's rail.

namespace Orlavane::GameplayMessages {

// On the engine: (level, bool rate) a level chosen in the menus starts.
inline constexpr const char* StartLevel = "StartLevel";
// On the game-play space: (level) a level starts without a fade; () the next of the sequence.
inline constexpr const char* StartLevelNoFade = "StartLevelNoFade";
inline constexpr const char* NextLevel = "NextLevel";
// On the space of the main-space analytics: () the level is left, reported.
inline constexpr const char* QuitLevel = "QuitLevel";
// Input actions of the game-play space, which the pause page's glue also sends it: () the pause
// menu shown or hidden; () hidden, play goes on; () the level begins again where it was entered.
inline constexpr const char* PauseMenu = "PauseMenu";
inline constexpr const char* ResumeGame = "ResumeGame";
inline constexpr const char* RestartLevel = "RestartLevel";
// On the game-play space: (String text, number seconds) a HUD message shown; () hidden.
inline constexpr const char* DisplayHUDMessage = "DisplayHUDMessage";
inline constexpr const char* HideHUDMessage = "HideHUDMessage";
// On a rail player: (bool active).
inline constexpr const char* SetActive = "SetActive";
// On the engine: (String object name, String text) a trigger volume runs its text.
inline constexpr const char* TriggerRan = "TriggerRan";

}
