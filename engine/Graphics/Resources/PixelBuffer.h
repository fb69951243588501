#pragma once
// A processor-side image: width by height pixels of 4 bytes in B, G, R, A order, rows top to
// bottom, as a dynamic texture uploads them.
#include "Containers/Array.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// A rectangle of pixels, right and bottom excluded.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;
};

class PixelBuffer {
public:
    // Nothing when the size is unchanged; otherwise the store holds width * height * 4 bytes,
    // whatever was in it kept.
    void Resize(int width, int height);
    // The first byte; an empty buffer reports and gives null.
    u8* GetData();
    // Copies a rectangle of source pixels (the whole buffer without one) into the same place of
    // the buffer. With sourceAtRect the source is a whole image of sourceRowLength pixels a row
    // and the rectangle is read from its place in it; without, the source holds the rectangle
    // alone, sourceRowLength pixels a row. The rectangle is clipped to the buffer.
    void CopyRect(
        const u8* source, const PixelRect* rect, int destinationRowLength, int sourceRowLength, bool sourceAtRect);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
    Array<u8> m_bytes;
};

}
