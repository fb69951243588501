#pragma once
// Physics images for the 2D tests, drawn as text: '.' empty, '#' solid (1), 'x' deadly (2),
// '~' solid moving geometry (5), a digit d pixel-trigger slot d (64 << d). Each character stands
// for a block of block x block pixels; rows run top to bottom. Lines starting with ';' are notes.
#include "TestSupport.h"

#include "Containers/Array.h"
#include "Gameplay/Projected/PixelGrid.h"

#include <string>

namespace TestSupport {

struct PhysicsImage {
    Orlavane::Array<Orlavane::PhysicsID> pixels;
    Orlavane::u32 width = 0;
    Orlavane::u32 height = 0;

    Orlavane::PixelGrid Grid() const
    {
        Orlavane::PixelGrid grid;
        grid.Assign(&pixels, width, height);
        return grid;
    }
};

// The image drawn by text.
PhysicsImage DrawPhysicsImage(const std::string& text, Orlavane::u32 block);
// The image drawn by a file of tests/data/PhysicsImages.
PhysicsImage LoadPhysicsImage(const std::string& name, Orlavane::u32 block);

}
