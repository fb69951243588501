#pragma once
// The names of the messages the HTML pages send and hear. A page sends on its own object
// (SendMessage) unless said otherwise; what a page hears is sent on its object. Arguments are
// listed in the order the page gives or receives them.
#include "Gameplay/GameplayMessages.h"

namespace Orlavane::PageMessages {

// Every page hears (float seconds) each pass of its object's action list.
inline constexpr const char* Update = "Update";
// () the page is fitted to its view again.
inline constexpr const char* CefClientResize = "CefClientResize";
// The output page hears (StringRange log) the engine's output so far, as lines of HTML.
inline constexpr const char* BrowserOutput = "BrowserOutput";

// The splash page and the main menu: () each has loaded; (bool newGame) a game starts; heard,
// (bool saved) whether a saved game can be continued.
inline constexpr const char* SplashLoaded = "SplashLoaded";
inline constexpr const char* MainMenuLoaded = "MainMenuLoaded";
inline constexpr const char* StartGame = "StartGame";
inline constexpr const char* EnableContinue = "EnableContinue";
// The level list: () asks, and hears (StringArray levels) the levels to choose from.
inline constexpr const char* InitLevelSelect = "InitLevelSelect";
inline constexpr const char* AllLevels = "AllLevels";

// The options view: () asks, and hears (Array<IVector2> resolutions) the offered resolutions,
// (float sensitivity, bool inverseMouse), (String defaultHost, String host, bool useDefaultHost)
// and (float volume).
inline constexpr const char* InitOptionsMenu = "InitOptionsMenu";
inline constexpr const char* SetResolutions = "SetResolutions";
inline constexpr const char* SetMouseData = "SetMouseData";
inline constexpr const char* SetHostData = "SetHostData";
inline constexpr const char* SetVolumeData = "SetVolumeData";
// (IVector2 resolution) one of the offered ones; (number volume); (String host, bool
// useDefaultHost, bool inverseMouse, number sensitivity) the options kept.
inline constexpr const char* SetResolution = "SetResolution";
inline constexpr const char* SetVolume = "SetVolume";
inline constexpr const char* SaveOptions = "SaveOptions";

// Any menu: (String address) a page of the game or of its host; () the game ends; (String list)
// the downloaded levels' list to keep; () the game's web page opens and the game ends.
inline constexpr const char* GoToUrl = "GoToUrl";
inline constexpr const char* QuitGame = "QuitGame";
inline constexpr const char* SaveDownloaded = "SaveDownloaded";
inline constexpr const char* UpdatePage = "UpdatePage";
// The main menu: (String level) a shared level is fetched from the level server and played; heard,
// (String text) one line for the player: why the choice did nothing, or what it is doing; and
// (String level) the level has come and starts.
inline constexpr const char* FetchLevel = "FetchLevel";
inline constexpr const char* ShowNotice = "ShowNotice";
inline constexpr const char* LevelFetched = "LevelFetched";

// The pause menu: () asks, and hears (bool visible) whether the way back to the hub shows; ()
// play goes on, passed on to the main space; () the level begins again; () back to the level the
// player came from; (String author, number rating, String comment) the played level's rating.
// "ResumeGame" and "RestartLevel" carry the names of the game-play space's own actions.
inline constexpr const char* InitPauseMenu = "InitPauseMenu";
inline constexpr const char* SetReturnToHubVisible = "SetReturnToHubVisible";
inline constexpr const char* ResumeGame = GameplayMessages::ResumeGame;
inline constexpr const char* RestartLevel = GameplayMessages::RestartLevel;
inline constexpr const char* GoToArcade = "GoToArcade";
inline constexpr const char* SubmitRating = "SubmitRating";
// Sent on the engine: () to the main menu, () to the credits.
inline constexpr const char* GoToMainMenu = "GoToMainMenu";
inline constexpr const char* GoToCredits = "GoToCredits";
// () the pause menu shown or hidden, on the UI space and on the main space.
inline constexpr const char* PauseMenu = GameplayMessages::PauseMenu;

// The HUD: () asks for the level's data, and hears (String version, StringArray level, number
// framesPerSecond) and (String tagline).
inline constexpr const char* GetBrowserLevelData = "GetBrowserLevelData";
inline constexpr const char* SetBrowserLevelData = "SetBrowserLevelData";
inline constexpr const char* DisplayTagline = "DisplayTagline";

// The titles pages of the cabinets and the credits: () loaded; heard, () lay the titles out; then
// (String level, Array rect) each level's title as left, width, top, height in fractions of the
// page.
inline constexpr const char* Loaded = "Loaded";
inline constexpr const char* InitCabinets = "InitCabinets";
inline constexpr const char* LevelTitleRect = "LevelTitleRect";

}
