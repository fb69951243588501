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

#include <algorithm>
#include <climits>
#include <cstring>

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

PopupRect PageFrame::PlacePopup(PopupRect rect, u32 width, u32 height)
{
    i64 left = rect.x;
    i64 top = rect.y;
    i64 w = std::max(rect.width, 0);
    i64 h = std::max(rect.height, 0);
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (left + w >= i64(width))
        left = i64(width) - w;
    if (top + h >= i64(height))
        top = i64(height) - h;
    return PopupRect{static_cast<i32>(std::clamp<i64>(left, INT_MIN, INT_MAX)),
        static_cast<i32>(std::clamp<i64>(top, INT_MIN, INT_MAX)), static_cast<i32>(w), static_cast<i32>(h)};
}

void PageFrame::Compose(const BgraImage& view, const BgraImage* popup, PopupRect popupRect, BgraImage& out)
{
    out.width = view.width;
    out.height = view.height;
    out.pixels = view.pixels;
    if (!popup || popup->width == 0 || popup->height == 0)
        return;
    PopupRect place = PlacePopup(popupRect, view.width, view.height);
    // The image may be smaller than its rect (a resize in between): copy the overlap only.
    i64 columns = std::min<i64>(place.width, popup->width);
    i64 rows = std::min<i64>(place.height, popup->height);
    i64 firstX = std::max<i64>(0, place.x);
    i64 firstY = std::max<i64>(0, place.y);
    i64 endX = std::min<i64>(i64(place.x) + columns, view.width);
    i64 endY = std::min<i64>(i64(place.y) + rows, view.height);
    if (firstX >= endX)
        return;
    for (i64 y = firstY; y < endY; ++y) {
        const u8* source = popup->pixels.data() + ((y - place.y) * i64(popup->width) + (firstX - place.x)) * 4;
        u8* target = out.pixels.data() + (y * i64(view.width) + firstX) * 4;
        std::memcpy(target, source, std::size_t(endX - firstX) * 4);
    }
}

bool PageFrame::SetViewPng(const std::string& png, std::string& error)
{
    BgraImage decoded;
    if (!DecodePng(png, decoded, error))
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_view = std::move(decoded);
    ComposeLocked();
    return true;
}

void PageFrame::SetPopupVisible(bool visible)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_popupVisible = visible;
}

void PageFrame::SetPopupRect(PopupRect rect)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_popupRect = rect;
}

void PageFrame::SetPopupImage(BgraImage image)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_popup = std::move(image);
}

void PageFrame::ComposeLocked()
{
    Compose(m_view, m_popupVisible ? &m_popup : nullptr, m_popupRect, m_back);
    m_fresh = true;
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
