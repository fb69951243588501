#pragma once
// A texture that passes draw into, built from a target description, or standing for the back
// buffer; and the processor-readable copy the physics image is read back through.
#include "Containers/Handle.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // A new render-target texture with its surface, or, when there is a surface, the surface made
    // again at the new size. The size is then the texture's (the one given when there is none).
    void Create(int width, int height, int format);
    // A new target drawing into the back buffer.
    static RenderTarget* FromBackBuffer();
    // A target without surface gets one drawing through the back buffer.
    void EnsureSurface();

    int m_outputSlot = 0;
    int m_inputSlot = 0;
    int m_width = 0;
    int m_height = 0;
    Handle<SurfaceData> m_surface;
    // Empty for the back buffer.
    Handle<TextureData> m_texture;

private:
    void TakeSizeOfTexture();
};

struct ReadbackSurface {
    // Makes the staging copy at this size in R16_UINT, or remakes it when the size changed.
    void Resize(int width, int height);

    int m_width = 0;
    int m_height = 0;
    int m_format = 0;
    Handle<SurfaceData> m_staging;
};

LF_META_DECLARE(RenderTarget)

}
