#pragma once
// What a narrow-phase test finds where two shapes meet.
#include "Math/Vector.h"

namespace Orlavane {

struct Contact {
    Vector point;
    // Unit length, from the first shape towards the second.
    Vector normal;
    // How far the shapes overlap along the normal.
    float depth = 0.0f;
};

}
