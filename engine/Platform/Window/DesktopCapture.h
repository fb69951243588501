#pragma once
// The picture of the whole screen, taken before the window opens.
#include "Containers/Array.h"
#include "Math/IVector2.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// The screen's size in pixels; 1280 by 720 when there is no screen to ask.
IVector2 GetScreenSize();
// Fills image with the screen as 32-bit pixels (blue, green, red, 0), bottom row first,
// GetScreenSize() in size; black when the screen cannot be read.
void CaptureDesktop(Array<u8>& image);

}
