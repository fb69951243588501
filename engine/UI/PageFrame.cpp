#include "UI/PageFrame.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>

namespace Orlavane {

bool PageFrame::DecodePng(const std::string& png, BgraImage& image, std::string& error)
{
    if (png.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "frame too large";
        return false;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(png.data());
    int length = static_cast<int>(png.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        error = "not a PNG frame";
        return false;
    }
    if (width <= 0 || height <= 0 || static_cast<u32>(width) > MaxSide || static_cast<u32>(height) > MaxSide) {
        error = "frame of " + std::to_string(width) + " x " + std::to_string(height) + " refused";
        return false;
    }
    stbi_uc* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    if (!rgba) {
        error = std::string("bad PNG frame: ") + stbi_failure_reason();
        return false;
    }
    image.width = static_cast<u32>(width);
    image.height = static_cast<u32>(height);
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    u8* out = image.pixels.data();
    for (std::size_t i = 0, n = image.pixels.size(); i < n; i += 4) {
        out[i] = rgba[i + 2];
        out[i + 1] = rgba[i + 1];
        out[i + 2] = rgba[i];
        out[i + 3] = rgba[i + 3];
    }
    stbi_image_free(rgba);
    return true;
}

bool PageFrame::SetViewPng(const std::string& png, std::string& error, std::uint64_t request)
{
    // The spare store keeps its memory from frame to frame: a frame of the same size is decoded
    // without a new allocation or clearing the bytes it then overwrites.
    if (!DecodePng(png, m_spare, error))
        return false;
    m_spare.request = request;
    std::lock_guard<std::mutex> hold(m_lock);
    std::swap(m_back, m_spare);
    m_fresh = true;
    return true;
}

bool PageFrame::TakeNewest(BgraImage& image)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_fresh)
        return false;
    std::swap(image, m_back);
    m_fresh = false;
    return true;
}

}
