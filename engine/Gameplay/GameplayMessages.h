#pragma once
// The names of the messages of the game flow: the level sequence and the HUD's messages on the
// game-play space, and the player's rail.

namespace Orlavane::GameplayMessages {

// On the engine: (level, bool rate) a level chosen in the menus starts.
inline constexpr const char* StartLevel = "StartLevel";
// On the game-play space: (level) a level starts without a fade; () the next of the sequence.
inline constexpr const char* StartLevelNoFade = "StartLevelNoFade";
inline constexpr const char* NextLevel = "NextLevel";
// On the space of the main-space analytics: () the level is left, reported.
inline constexpr const char* QuitLevel = "QuitLevel";
// On the game-play space: (String text, number seconds) a HUD message shown; () hidden.
inline constexpr const char* DisplayHUDMessage = "DisplayHUDMessage";
inline constexpr const char* HideHUDMessage = "HideHUDMessage";
// On a rail player: (bool active).
inline constexpr const char* SetActive = "SetActive";

}
