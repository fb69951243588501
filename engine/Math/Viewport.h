#pragma once
// A rectangle of the render target and its depth range, with the mapping from the screen back
// into the world.
#include "Math/Matrix.h"

namespace Orlavane {

struct Viewport {
    float x = 0.0f;
    float y = 0.0f; // top edge; screen y grows downward
    float width = 1.0f;
    float height = 1.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;

    // The world point under screen point (x, y, depth): the screen point goes back to normalised
    // device coordinates (x right, y up, depth as mapped by the projection) and through the
    // inverse of world × view × projection, divided by its w; out's w is 1. When that matrix is
    // singular, or the point lies at infinity (w = 0), returns false and leaves out untouched.
    bool Unproject(Vector& out, const Vector& screenPoint, const Matrix& projection, const Matrix& view,
        const Matrix& world) const;
};

}
