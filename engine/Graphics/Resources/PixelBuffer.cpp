#include "Graphics/Resources/PixelBuffer.h"

#include "Containers/ReportError.h"

#include <algorithm>
#include <cstring>

namespace Orlavane {

void PixelBuffer::Resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    std::size_t needed = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    if (m_bytes.Capacity() < needed)
        m_bytes.Reserve(needed * 2 + 5);
    m_bytes.Resize(needed);
}

u8* PixelBuffer::GetData()
{
    if (m_bytes.Empty()) {
        ReportError("StringBuilder", 120, "Index out of bounds!");
        return nullptr;
    }
    return m_bytes.Data();
}

void PixelBuffer::CopyRect(
    const u8* source, const PixelRect* rect, int destinationRowLength, int sourceRowLength, bool sourceAtRect)
{
    PixelRect r = rect ? *rect : PixelRect{0, 0, m_width, m_height};
    if (r.right - r.left == 0 || r.bottom - r.top == 0 || !source || destinationRowLength <= 0 || sourceRowLength <= 0)
        return;
    // Whole images whose rows lie back to back go in one piece.
    if (r.left == 0 && r.top == 0 && r.right == m_width && r.bottom == m_height && destinationRowLength == m_width
        && sourceRowLength == m_width) {
        std::memcpy(m_bytes.Data(), source, m_bytes.Size());
        return;
    }
    if (r.bottom < r.top || r.right < r.left) {
        ReportError("DynamicTexture", 97, "WTF rect is inverted");
        return;
    }
    int rowLength = std::min(destinationRowLength, m_width);
    int left = std::max(r.left, 0);
    int top = std::max(r.top, 0);
    int right = std::min(r.right, rowLength);
    int bottom = std::min(r.bottom, m_height);
    if (right <= left || bottom <= top)
        return;
    std::size_t rowBytes = static_cast<std::size_t>(right - left) * 4;
    for (int y = top; y < bottom; ++y) {
        std::size_t to = (static_cast<std::size_t>(y) * destinationRowLength + left) * 4;
        if (to + rowBytes > m_bytes.Size())
            break;
        const u8* from = sourceAtRect
            ? source + (static_cast<std::size_t>(y) * sourceRowLength + left) * 4
            : source + (static_cast<std::size_t>(y - r.top) * sourceRowLength + (left - r.left)) * 4;
        std::memcpy(m_bytes.Data() + to, from, rowBytes);
    }
}

}
