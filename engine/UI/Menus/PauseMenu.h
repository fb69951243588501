#pragma once
// The engine side of the pause page, "PauseMenu" in "UISpace": the game flow shows and hides it,
// and its handlers resume, restart, leave for the main menu, the credits or the arcade, send a
// rating of a shared level and tell the page whether the way back to the hub is open. The same
// object carries the options page's handlers.

namespace Orlavane {

// Makes "PauseMenu" in "UISpace" and binds its messages, unless it exists already; "PauseMenu"
// on "UISpace" (the UI space's Escape) then toggles the pause menu too.
void CreatePauseMenu();

}
