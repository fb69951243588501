#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stb_image_write.h>

namespace Content {

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height),
      m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), Color{0, 0, 0, 0})
{
}

Color Canvas::At(int x, int y) const
{
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void Canvas::Blend(int x, int y, Color color, double coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    Color& dst = m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    const double a = color.a / 255.0 * std::clamp(coverage, 0.0, 1.0);
    const double da = dst.a / 255.0;
    const double outA = a + da * (1.0 - a);
    if (outA <= 0.0) {
        dst = {0, 0, 0, 0};
        return;
    }
    auto mix = [&](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>(std::lround((s * a + d * da * (1.0 - a)) / outA));
    };
    dst = {
        mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), static_cast<uint8_t>(std::lround(outA * 255.0))};
}

void Canvas::Fill(Color color)
{
    std::fill(m_pixels.begin(), m_pixels.end(), color);
}

void Canvas::Gradient(int x, int y, int w, int h, bool vertical, Color c0, Color c1)
{
    const int span = std::max(1, (vertical ? h : w) - 1);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const double t = static_cast<double>(vertical ? j : i) / span;
            auto lerp = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
            Blend(x + i, y + j, {lerp(c0.r, c1.r), lerp(c0.g, c1.g), lerp(c0.b, c1.b), lerp(c0.a, c1.a)});
        }
    }
}

void Canvas::Rect(int x, int y, int w, int h, Color color)
{
    for (int j = std::max(0, y); j < std::min(m_height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(m_width, x + w); ++i)
            Blend(i, j, color);
}

void Canvas::Circle(double cx, double cy, double r, Color color)
{
    // Pixel centres inside the circle, with a one-pixel soft edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - r - 1)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(cx + r + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r - 1)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(cy + r + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < r + 0.5)
                Blend(x, y, color, r + 0.5 - d);
        }
}

void Canvas::Glow(double cx, double cy, double r, Color color)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - r)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(cx + r)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(cy + r)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < r)
                Blend(x, y, color, 1.0 - d / r);
        }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, Color color)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    const double half = width / 2.0;
    const int minX = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - half - 1)));
    const int maxX = std::min(m_width - 1, static_cast<int>(std::ceil(std::max(x0, x1) + half + 1)));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - half - 1)));
    const int maxY = std::min(m_height - 1, static_cast<int>(std::ceil(std::max(y0, y1) + half + 1)));
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(px - t * dx, py - t * dy);
            if (d < half + 0.5)
                Blend(x, y, color, half + 0.5 - d);
        }
}

void Canvas::Noise(int amount, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 1u;
    for (Color& pixel : m_pixels) {
        state = state * 1664525u + 1013904223u;
        const int offset = static_cast<int>((state >> 16) % static_cast<uint32_t>(2 * amount + 1)) - amount;
        auto shift = [offset](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + offset, 0, 255)); };
        pixel = {shift(pixel.r), shift(pixel.g), shift(pixel.b), pixel.a};
    }
}

void Canvas::ColorCube()
{
    const int n = m_height;
    auto level = [n](int i) { return static_cast<uint8_t>(n > 1 ? std::lround(i * 255.0 / (n - 1)) : 255); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < m_width; ++x)
            m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = {
                level(x % n), level(y), level(x / n), 255};
}

std::vector<uint8_t> Canvas::EncodePng() const
{
    std::vector<uint8_t> bytes;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        out->insert(out->end(), begin, begin + size);
    };
    stbi_write_png_to_func(append, &bytes, m_width, m_height, 4, m_pixels.data(), m_width * 4);
    return bytes;
}

}
