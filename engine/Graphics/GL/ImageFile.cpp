#include "Graphics/GL/ImageFile.h"

#include <stb_image.h>

#include <climits>

namespace Orlavane {

DecodedImage::~DecodedImage()
{
    stbi_image_free(m_pixels);
}

bool DecodedImage::Decode(const void* bytes, std::size_t size, int maxSide)
{
    stbi_image_free(m_pixels);
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        m_failure = "no image bytes, or more than an image may have";
        return false;
    }
    const stbi_uc* data = static_cast<const stbi_uc*>(bytes);
    int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        m_failure = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    if (width < 1 || height < 1 || width > maxSide || height > maxSide
        || static_cast<long long>(width) * height > MaxPixels) {
        m_failure = "the image is larger than a texture may be";
        return false;
    }
    m_pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!m_pixels) {
        m_failure = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

}
