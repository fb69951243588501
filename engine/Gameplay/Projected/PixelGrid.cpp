#include "Gameplay/Projected/PixelGrid.h"

#include "Containers/ReportError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orlavane {

namespace {

// A side longer than this is no image the renderer makes; the limit keeps pixel arithmetic in
// 32 bits and a disc, which never grows past the image diagonal, to a bounded size.
constexpr u32 MaxSide = 1u << 14;

}

void PixelGrid::Assign(const Array<PhysicsID>* pixels, u32 width, u32 height)
{
    if (!pixels)
        LF_ERROR("null pointer");
    if (width > MaxSide || height > MaxSide) {
        LF_ERROR("A physics image of %u x %u pixels is too large; it reads as empty.", width, height);
        width = 0;
        height = 0;
    } else if (pixels && static_cast<std::size_t>(width) * height > pixels->Size()) {
        LF_ERROR("A physics image of %u x %u pixels holds only %i values; it reads as empty.", width, height,
            static_cast<int>(pixels->Size()));
        width = 0;
        height = 0;
    }
    m_pixels = pixels;
    m_width = width;
    m_height = height;
}

Vector PixelGrid::PixelToNDC(float column, float row) const
{
    float w = static_cast<float>(m_width);
    float h = static_cast<float>(m_height);
    return Vector(column / w * 2.0f - 1.0f, (1.0f - row / h) * 2.0f - 1.0f, 0.0f, 1.0f);
}

PhysicsID PixelGrid::GetPixel(u32 column, u32 row) const
{
    if (column >= m_width || row >= m_height)
        return PhysicsID();
    if (!m_pixels) {
        LF_ERROR("null pointer");
        return PhysicsID();
    }
    std::size_t index = static_cast<std::size_t>(row) * m_width + column;
    if (index >= m_pixels->Size()) {
        LF_ERROR("Extraction index %i out of bounds.", static_cast<int>(index));
        return PhysicsID();
    }
    return m_pixels->Data()[index];
}

i32 PixelGrid::ColumnOf(float x) const
{
    return static_cast<i32>((x + 1.0f) * 0.5f * static_cast<float>(m_width));
}

i32 PixelGrid::RowOf(float y) const
{
    return static_cast<i32>((1.0 - (static_cast<double>(y) + 1.0) * 0.5) * static_cast<double>(m_height));
}

i32 PixelGrid::PixelRadius(float radius) const
{
    double r = std::ceil(static_cast<double>(static_cast<float>(m_width) * radius * 0.5f));
    if (!(r > 0.0))
        return 0;
    // No side is longer than the diagonal: the usual radius needs no square root.
    if (r <= static_cast<double>(std::max(m_width, m_height)))
        return static_cast<i32>(r);
    double diagonal =
        std::ceil(std::sqrt(static_cast<double>(m_width) * m_width + static_cast<double>(m_height) * m_height));
    return static_cast<i32>(r < diagonal ? r : diagonal);
}

bool PixelGrid::QueryCircle(const Vector& centre, float radius, PhysicsID mask, Vector* nearest) const
{
    if (!(std::fabs(centre.x) <= 1.0f) || !(std::fabs(centre.y) <= 1.0f))
        return true;
    if (!m_pixels) {
        LF_ERROR("null pointer");
        return false;
    }
    if (m_pixels->Empty())
        return false;
    i32 cx = ColumnOf(centre.x);
    i32 cy = RowOf(centre.y);
    i32 r = PixelRadius(radius);
    // Most samples touch nothing, and most of the rest need no nearest point: the disc's pixels are
    // read once each for them, where the listing repeats some and tests every one against the image.
    if (r <= MaxSpanRadius && static_cast<std::size_t>(m_width) * m_height <= m_pixels->Size()) {
        if (!DiscShares(cx, cy, r, mask.m_bits))
            return false;
        if (!nearest)
            return true;
    }
    return ListDisc(cx, cy, r, mask, nearest);
}

bool PixelGrid::DiscShares(i32 cx, i32 cy, i32 r, u16 mask) const
{
    // How far each column of the disc reaches up and down: the longest of the spans listing it.
    i32 halves[MaxSpanRadius + 1];
    std::fill(halves, halves + r + 1, 0);
    ForEachDiscSpan(r, [&halves](i32 offset, i32 half, bool) { halves[offset] = std::max(halves[offset], half); });
    const PhysicsID* pixels = m_pixels->Data();
    const i32 width = static_cast<i32>(m_width);
    const i32 height = static_cast<i32>(m_height);
    for (i32 offset = 0; offset <= r; ++offset) {
        const i32 half = halves[offset];
        const i32 top = std::max(cy - half, 0);
        const i32 bottom = std::min(cy + half, height);
        if (top >= bottom)
            continue;
        for (i32 column : {cx + offset, cx - offset}) {
            if (column < 0 || column >= width)
                continue;
            const PhysicsID* pixel = pixels + static_cast<std::size_t>(top) * m_width + column;
            u16 bits = 0;
            for (i32 row = top; row < bottom; ++row, pixel += width)
                bits |= pixel->m_bits;
            if (bits & mask)
                return true;
            if (offset == 0)
                break;
        }
    }
    return false;
}

bool PixelGrid::ListDisc(i32 cx, i32 cy, i32 r, PhysicsID mask, Vector* nearest) const
{
    u32 best = std::numeric_limits<u32>::max();
    u32 count = 0;
    Vector sum;
    ForEachDiscPixel(cx, cy, r, [&](i32 px, i32 py) {
        if (!GetPixel(static_cast<u32>(px), static_cast<u32>(py)).Shares(mask))
            return;
        u32 dx = static_cast<u32>(px - cx);
        u32 dy = static_cast<u32>(py - cy);
        u32 d = dy * dy + dx * dx;
        if (d > best)
            return;
        if (d < best) {
            sum = Vector();
            count = 0;
            best = d;
        }
        ++count;
        sum += PixelToNDC(static_cast<float>(px), static_cast<float>(py));
    });
    if (count == 0)
        return false;
    if (nearest)
        *nearest = sum / static_cast<float>(count);
    return true;
}

void RasterFilledCircle(Array<Vector>& points, i32 cx, i32 cy, i32 r)
{
    ForEachDiscPixel(cx, cy, r, [&points](i32 column, i32 row) {
        points.PushBack(Vector(static_cast<float>(column), static_cast<float>(row), 0.0f, 0.0f));
    });
}

void RasterLine(Array<Vector>& points, i32 x0, i32 y0, i32 x1, i32 y1)
{
    ForEachLinePixel(x0, y0, x1, y1, [&points](i32 column, i32 row) {
        points.PushBack(Vector(static_cast<float>(column), static_cast<float>(row), 0.0f, 0.0f));
        return true;
    });
}

}
