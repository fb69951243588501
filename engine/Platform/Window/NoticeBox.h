#pragma once
// A message the player has to read before the program goes on: a box with the text and an OK
// button, over the program's window.
#include "Containers/Range.h"

namespace Orlavane {

// Waits until the player closes the box. False, at once, when nothing could be shown: under tests
// (LF_TEST set), without a display, or when the box could not be made.
bool ShowNoticeBox(StringRange title, StringRange text);

}
