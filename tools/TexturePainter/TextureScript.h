#pragma once
// Textures painted from a description, one command a line, coordinates in pixels from the top left:
//   texture <path.png> <width> <height>          starts a texture (path relative to the output folder)
//   fill <colour>
//   gradient vertical|horizontal <from> <to> [<x> <y> <w> <h>]
//   rect <x> <y> <w> <h> <colour>
//   frame <x> <y> <w> <h> <thickness> <colour>   the outline of a rectangle
//   circle <cx> <cy> <r> <colour>
//   glow <cx> <cy> <r> <colour>                  a disc fading out towards its edge
//   line <x0> <y0> <x1> <y1> <width> <colour>
//   noise <amount> <seed>
//   text <x>|center <y> <scale> <colour> <words...>
//   colorcube                                    the look-up strip that leaves colours unchanged
// Colours are "#rrggbb" or "#rrggbbaa". Lines whose first word starts with '#' are comments.
#include "Canvas.h"
#include "ScriptLines.h"

#include <string>
#include <vector>

namespace Content {

struct PaintedTexture {
    std::string path;
    Canvas canvas;
};

// Every texture of the description, or false with the first error and its line.
bool PaintTextures(const std::string& description, std::vector<PaintedTexture>& textures, ScriptError& error);

bool ParseColor(const std::string& word, Color& color);

}
