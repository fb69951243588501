#pragma once
// A texture whose pixels the processor writes into its PixelBuffer and uploads whole: the pages of
// the HTML user interface and the desktop picture. Its GPU texture is made at the first upload of
// a non-empty buffer and made again whenever the buffer's size changes.
#include "Graphics/Resources/PixelBuffer.h"
#include "Graphics/Resources/Texture.h"
#include "Meta/Object.h"

namespace Orlavane {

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
    int GetGpuHeight() const { return m_gpuHeight; }

private:
    PixelBuffer m_pixels;
    int m_gpuWidth = 0;
    int m_gpuHeight = 0;
    bool m_withMipmaps = false;
};

LF_META_DECLARE(DynamicTexture)

}
