#pragma once
// The main menu and the space of the pages. Least version until the user interface arrives: it
// builds the space "UISpace" with the HUD object "HUDBrowser", where their prototypes exist.

namespace Orlavane {

// Builds the UI space the first time: "UISpace" from its prototype as a space of its own, then
// "HUDBrowser" from its prototype in it. A prototype that is not among the resources is passed
// over; later calls find the objects there and build nothing.
void ShowMainMenu();

}
