#pragma once
// Where a page's painted frames end: the texture its object shows. The renderer installs a maker
// of its dynamic textures; without one, frames are composed and kept but uploaded nowhere.
#include "Meta/PrimitiveTypes.h"

#include <memory>

namespace Orlavane {

class Texture;

class PageTexture {
public:
    virtual ~PageTexture() = default;
    // Main thread. bgra holds width × height pixels, 4 bytes each, rows from the top, straight
    // alpha; the texture takes that size when it differs and rebuilds its mips when asked.
    virtual void Upload(const u8* bgra, u32 width, u32 height, bool mipmapped) = 0;
    // The texture the page's object draws; null when there is none to draw.
    virtual Texture* GetTexture() { return nullptr; }
};

using PageTextureMaker = std::unique_ptr<PageTexture> (*)();

// Browsers initialised after this call get their texture from maker (null: none).
void SetPageTextureMaker(PageTextureMaker maker);
std::unique_ptr<PageTexture> MakePageTexture();

}
