#pragma once
// The page messages that more than one menu handles on its own object: "GoToUrl" (a page of the
// game, or one of the game's web host, into the menu's own browser), "QuitGame", and the main
// menu's "SaveDownloaded" and "UpdatePage".
#include "Containers/String.h"

namespace Orlavane {

class GameObject;

// The menu object listens to itself for "GoToUrl" and "QuitGame".
void BindPageAndQuitHandlers(GameObject* menu);
// ... and for "SaveDownloaded" and "UpdatePage".
void BindDownloadAndUpdateHandlers(GameObject* menu);

// The address a menu page may go to: an "http://" address of hostAllowed unchanged, else a page
// file name under the game's page folder. False for a file name with "..", a separator, ':' or
// a control character in its path part, for another host, and for an empty address.
bool MenuAddressOf(const String& address, const String& hostAllowed, String& url);

}
