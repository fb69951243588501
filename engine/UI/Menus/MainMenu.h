#pragma once
// The main menu and the space of the pages: "UISpace", drawn over the game by its own renderer
// through a 2D camera, holding the main-menu page "MainMenu" and the HUD page "HUDBrowser".

namespace Orlavane {

// Every call takes the game back to the menu: "MainMenuLevel" begins at the next frame behind it,
// the progress in memory is reset (the menu page has the save read again), the game's keys go off
// and its clock runs. The first call builds the UI space from the prototypes of the same names:
// the space, a camera (without a name) that its renderer draws through, "MainMenu" showing the
// splash page, and "HUDBrowser"; it binds the menus' messages and makes the game's values the
// pages' values. Later calls load the splash page again and blank the pause menu's page. Every
// call then releases the cursor ("UnlockMouse"), sets the menu's camera turning once its scene has
// begun, and darkens the UI space fully (dim level 1) until the splash page reports
// "SplashLoaded", or until the menu turns out to have no page (no browser, or it died).
void ShowMainMenu();
// Loads the splash page into the Browser of "MainMenu".
void LoadSplashPage();

}
