#pragma once
// A texture whose pixels the processor writes into its PixelBuffer and uploads whole: the pages of
// the HTML user interface and the desktop picture. Its GPU texture is made at the first upload of
// a non-empty buffer and made again whenever the buffer's size changes. Each upload also notes where
// the uploaded pixels are not wholly transparent, so the renderer can leave out what draws nothing.
#include "Graphics/Resources/PixelBuffer.h"
#include "Graphics/Resources/Texture.h"
#include "Meta/Object.h"

namespace Orlavane {

// Where a texture's alpha channel is not 0, as its last upload left it: the smallest rectangle
// holding every such texel (empty when there is none), and whether every texel is opaque.
struct AlphaCoverage {
    PixelRect bounds{0, 0, 0, 0};
    bool opaque = false;
    bool Transparent() const { return bounds.right <= bounds.left || bounds.bottom <= bounds.top; }
};

// The coverage of width * height pixels of 4 bytes with alpha in the fourth, rows from the top.
AlphaCoverage FindAlphaCoverage(const u8* pixels, int width, int height);

class DynamicTexture : public Texture, public Object {
public:
    LF_OBJECT(DynamicTexture)

    DynamicTexture();
    ~DynamicTexture() override;
    DynamicTexture(const DynamicTexture&) = delete;
    DynamicTexture& operator=(const DynamicTexture&) = delete;

    // A new B8G8R8A8 texture of this size replaces the GPU texture.
    void Resize(int width, int height);
    // Makes the GPU texture the buffer's size when it differs, then uploads the whole buffer
    // (regenerating the mip levels when it has them). A buffer without pixels is not uploaded.
    void Upload();

    PixelBuffer& GetPixels() { return m_pixels; }
    // Mip levels, regenerated on every upload, from the next texture made on.
    void SetWithMipmaps(bool withMipmaps) { m_withMipmaps = withMipmaps; }
    int GetGpuWidth() const { return m_gpuWidth; }
    // The coverage of what the GPU texture holds; null when that is not known (nothing uploaded
    // into this GPU texture yet, or the upload failed).
    const AlphaCoverage* GetCoverage() const
    {
        return m_texture.Valid() && m_coverageOf == m_texture.Get() ? &m_coverage : nullptr;
    }
    int GetGpuHeight() const { return m_gpuHeight; }

private:
    PixelBuffer m_pixels;
    int m_gpuWidth = 0;
    int m_gpuHeight = 0;
    bool m_withMipmaps = false;
    AlphaCoverage m_coverage;
    // The record m_coverage describes; none until an upload into it succeeded.
    const TextureData* m_coverageOf = nullptr;
};

LF_META_DECLARE(DynamicTexture)

}
