#pragma once
// An RGBA picture that shapes are painted onto, each blended over what is there by its alpha.
#include <cstdint>
#include <string>
#include <vector>

namespace Content {

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Color At(int x, int y) const;

    void Fill(Color color);
    // From c0 at the top (or left) to c1 at the bottom (or right) of the rectangle.
    void Gradient(int x, int y, int w, int h, bool vertical, Color c0, Color c1);
    void Rect(int x, int y, int w, int h, Color color);
    void Circle(double cx, double cy, double r, Color color);
    // A disc whose alpha falls from the colour's at the centre to 0 at the radius.
    void Glow(double cx, double cy, double r, Color color);
    void Line(double x0, double y0, double x1, double y1, double width, Color color);
    // Each pixel's brightness moved by up to amount (0-255), the same for a seed every time.
    void Noise(int amount, uint32_t seed);
    // The colour look-up strip that maps every colour to itself: height slices of height by height
    // pixels, red rising across a slice, green down it, blue from one slice to the next.
    void ColorCube();

    // The picture as PNG bytes.
    std::vector<uint8_t> EncodePng() const;

private:
    void Blend(int x, int y, Color color, double coverage = 1.0);

    int m_width;
    int m_height;
    std::vector<Color> m_pixels;
};

}
