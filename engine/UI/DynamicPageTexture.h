#pragma once
// A page's frames in the renderer's dynamic texture, which the page's object draws once it got
// it with "SetDiffuseTexture". The renderer installs MakeDynamicPageTexture as the page texture
// maker once its device is up.
#include "Graphics/Resources/DynamicTexture.h"
#include "UI/PageTexture.h"

namespace Orlavane {

class DynamicPageTexture : public PageTexture {
public:
    // Starts as one transparent pixel: a page not painted yet draws nothing, where a texture not
    // made yet would sample as opaque black.
    DynamicPageTexture();
    void Upload(const u8* bgra, u32 width, u32 height, bool mipmapped) override;
    Texture* GetTexture() override { return &m_texture; }

private:
    DynamicTexture m_texture;
};

std::unique_ptr<PageTexture> MakeDynamicPageTexture();

}
