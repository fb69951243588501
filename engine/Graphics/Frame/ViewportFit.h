#pragma once
// The two ways a drawing area is fitted to an aspect ratio: the frame's viewport, fitted to the
// design aspect in whole numbers, and a pass's viewport, letter- or pillar-boxed to the frame's
// aspect and centred in its target.
#include "Math/IVector2.h"

namespace Orlavane {

// size reduced to aspect (a : b): a wider size keeps its height, a taller one its width,
// truncated. An aspect with a 0 part leaves size as it is.
IVector2 FitToAspect(IVector2 size, IVector2 aspect);

struct PassViewport {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The area of a W × H target a pass draws into at the frame aspect, centred; the whole target for
// an aspect that is no positive number.
PassViewport FitPassViewport(int width, int height, float aspect);

}
