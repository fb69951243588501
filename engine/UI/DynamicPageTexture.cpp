#include "UI/DynamicPageTexture.h"

#include <cstring>

namespace Orlavane {

DynamicPageTexture::DynamicPageTexture()
{
    const u8 transparent[4] = {0, 0, 0, 0};
    Upload(transparent, 1, 1, false);
}

void DynamicPageTexture::Upload(const u8* bgra, u32 width, u32 height, bool mipmapped)
{
    PixelBuffer& pixels = m_texture.GetPixels();
    pixels.Resize(static_cast<int>(width), static_cast<int>(height));
    if (width == 0 || height == 0)
        return;
    std::memcpy(pixels.GetData(), bgra, std::size_t(width) * height * 4);
    m_texture.SetWithMipmaps(mipmapped);
    m_texture.Upload();
}

std::unique_ptr<PageTexture> MakeDynamicPageTexture()
{
    return std::make_unique<DynamicPageTexture>();
}

}
