#pragma once
// The sizes the pages are laid out and pointed at: the game window, the back buffer and the game
// view inside it (the window reduced to the design aspect ratio). The renderer installs the
// source; until it does, all three are 1280 × 720 and the graphics device counts as present.
#include "Math/IVector2.h"

namespace Orlavane {

struct ViewSizes {
    IVector2 window{1280, 720};
    IVector2 backBuffer{1280, 720};
    IVector2 viewport{1280, 720};
    bool deviceExists = true;
};

using ViewSizesSource = ViewSizes (*)();

void SetViewSizesSource(ViewSizesSource source);
// Main thread.
ViewSizes GetViewSizes();

}
