#pragma once
// The process-wide cursor-shown flag: true at start, kept equal to whether the mouse cursor is
// displayed by everything that shows or hides it.

namespace Orlavane {

bool IsCursorShown();
// Shows or hides the cursor when the flag differs from show, and updates the flag.
void ShowCursor(bool show);

}
