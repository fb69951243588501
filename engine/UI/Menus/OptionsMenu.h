#pragma once
// The engine side of the options page, opened from the main menu and from the pause menu: it
// fills the page with the offered resolutions and the player's settings, changes the resolution
// and the volume at once, and saves the rest on request.
#include "Containers/Array.h"
#include "Math/IVector2.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class GameObject;

LF_META_DECLARE(Array<IVector2>)

// The menu object listens to itself for the page's "InitOptionsMenu", "SetResolution",
// "SetVolume" and "SaveOptions".
void BindOptionsMenu(GameObject* menu);

// The resolutions the page offers: the mode nearest to current first (of equal distances the
// first listed), then the others in their order, keeping only those of at least 800×600.
Array<IVector2> OfferedResolutions(const Array<IVector2>& modes, IVector2 current);

}
