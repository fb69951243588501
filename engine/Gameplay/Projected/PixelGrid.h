#pragma once
// The game's view of the physics image: the 16-bit mask the renderer writes for every pixel of the
// scene, read through circle queries in normalised device coordinates (x and y from -1 to 1, y up,
// pixel row 0 at the top). Main thread only.
#include "Containers/Array.h"
#include "Graphics/PhysicsID.h"
#include "Math/Vector.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// The image and its size. The pixels belong to whoever sent them; pixel (column c, row r) is
// element r x width + c.
struct PixelGrid {
    const Array<PhysicsID>* m_pixels = nullptr;
    u32 m_width = 0;
    u32 m_height = 0;

    // Stores the three values; a null image is reported and stored all the same.
    void Assign(const Array<PhysicsID>* pixels, u32 width, u32 height);

    // The position of a pixel's top-left corner: (column / width x 2 - 1, (1 - row / height) x 2 -
    // 1, 0, 1).
    Vector PixelToNDC(float column, float row) const;
    // The pixel's mask; 0 outside the image (a negative position wraps to a large one). An image
    // shorter than width x height is reported for the pixels it lacks, which read 0.
    PhysicsID GetPixel(u32 column, u32 row) const;
    // The pixel holding an on-screen position (x and y within -1 to 1), truncated toward zero.
    i32 ColumnOf(float x) const;
    i32 RowOf(float y) const;
    // The disc radius in pixels of radius (a fraction of half the width), rounded up and limited
    // to the image diagonal; 0 for a radius that is not a positive number.
    i32 PixelRadius(float radius) const;

    // Whether a disc of radius around centre (its x and y) touches a pixel that shares a bit with
    // mask. A centre off screen (or not a number) touches whatever the mask. On a hit, nearest (when
    // given) becomes the mean position (w = 1) of the matching pixels nearest the centre pixel,
    // every listing of a pixel by the disc counted; otherwise it is left as it was. A null image is
    // reported and touches nothing; an empty one touches nothing.
    bool QueryCircle(const Vector& centre, float radius, PhysicsID mask, Vector* nearest = nullptr) const;

private:
    // Whether a pixel of the disc shares a bit with mask, each pixel the disc lists read once, column
    // by column; the image must hold width x height values and r must be at most MaxSpanRadius.
    bool DiscShares(i32 cx, i32 cy, i32 r, u16 mask) const;
    // QueryCircle's listing: every pixel as often as the disc lists it, in its order.
    bool ListDisc(i32 cx, i32 cy, i32 r, PhysicsID mask, Vector* nearest) const;

    static constexpr i32 MaxSpanRadius = 255;
};

// The spans of a filled disc of radius r as the midpoint circle lists them: span(offset, half,
// twin) stands for the rows from half above the centre row to half - 1 below it in the column offset
// right of the centre and, when twin, alternately in the column offset left of it too. Offsets and
// halves are never negative; a radius of 0 or less has only the empty first span.
template <typename Span>
void ForEachDiscSpan(i32 r, Span&& span)
{
    span(0, r, false);
    if (r <= 0)
        return;
    i32 d = 5 - 4 * r;
    i32 stepA = 20 - 8 * r;
    i32 stepB = 12;
    i32 x = 0;
    i32 y = r;
    do {
        if (d < 0) {
            d += stepB;
            stepA += 8;
        } else {
            d += stepA;
            stepA += 16;
            --y;
        }
        ++x;
        stepB += 8;
        span(x, y, true);
        span(y, x, true);
    } while (x < y);
}

// The pixels of those spans in their order: r rows above the centre row and r - 1 below it, some
// pixels more than once. Calls visit (column, row) for each; a radius of 0 or less lists nothing.
template <typename Visit>
void ForEachDiscPixel(i32 cx, i32 cy, i32 r, Visit&& visit)
{
    ForEachDiscSpan(r, [&](i32 offset, i32 half, bool twin) {
        for (i32 row = cy - half; row < cy + half; ++row) {
            visit(cx + offset, row);
            if (twin)
                visit(cx - offset, row);
        }
    });
}

// The pixels of a line from (x0, y0) to (x1, y1), both ends included, by Bresenham's rule. Calls
// visit (column, row) for each until it returns false; returns whether every pixel was visited.
template <typename Visit>
bool ForEachLinePixel(i32 x0, i32 y0, i32 x1, i32 y1, Visit&& visit)
{
    i32 dx = x1 - x0;
    i32 dy = y1 - y0;
    i32 sx = dx > 0 ? 1 : -1;
    i32 sy = dy > 0 ? 1 : -1;
    i32 ax = dx < 0 ? -dx : dx;
    i32 ay = dy < 0 ? -dy : dy;
    i32 x = x0;
    i32 y = y0;
    if (!visit(x, y))
        return false;
    if (ay < ax) {
        i32 err = 2 * ay - ax;
        for (i32 i = 0; i < ax; ++i) {
            if (err > 0) {
                err += 2 * ay - 2 * ax;
                y += sy;
            } else {
                err += 2 * ay;
            }
            x += sx;
            if (!visit(x, y))
                return false;
        }
    } else {
        i32 err = 2 * ax - ay;
        for (i32 i = 0; i < ay; ++i) {
            if (err > 0) {
                err += 2 * ax - 2 * ay;
                x += sx;
            } else {
                err += 2 * ax;
            }
            y += sy;
            if (!visit(x, y))
                return false;
        }
    }
    return true;
}

// The same pixels appended to points as (column, row, 0, 0).
void RasterFilledCircle(Array<Vector>& points, i32 cx, i32 cy, i32 r);
void RasterLine(Array<Vector>& points, i32 x0, i32 y0, i32 x1, i32 y1);

}
