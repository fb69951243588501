#pragma once
// A 5 by 7 pixel font of capitals, digits and a little punctuation, for the words and numbers that
// textures show. Lower-case letters are drawn as capitals.
#include "Canvas.h"

#include <string>

namespace Content {

struct PixelFont {
    static constexpr int GlyphWidth = 5;
    static constexpr int GlyphHeight = 7;

    static bool HasGlyph(char c);
    // The first character without a glyph, or 0 when every one has one.
    static char FirstMissing(const std::string& text);
    // Each glyph pixel a scale by scale square; glyphs one pixel apart; the top left at (x, y).
    static void Draw(Canvas& canvas, int x, int y, int scale, Color color, const std::string& text);
    static int TextWidth(const std::string& text, int scale);
};

}
