#include "Graphics/Resources/DynamicTexture.h"

#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Meta/MetaData.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Messaging/Messager.h"

#include <algorithm>

namespace Orlavane {

namespace {

void RegisterDynamicTexture(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<DynamicTexture>);
}

// The fourth byte of pixel x of the row.
u32 AlphaAt(const u8* row, std::size_t x)
{
    return row[x * 4 + 3];
}

}

AlphaCoverage FindAlphaCoverage(const u8* pixels, int width, int height)
{
    AlphaCoverage coverage;
    if (!pixels || width <= 0 || height <= 0)
        return coverage;
    int left = width;
    int right = 0;
    int top = height;
    int bottom = 0;
    u32 allAlpha = 0xFFu;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const u8* row = pixels + static_cast<std::size_t>(y) * rowBytes;
        // Whole-row reductions first, which the compiler vectorises; the ends are searched only in
        // rows that hold something.
        u32 any = 0;
        u32 all = 0xFFu;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const u32 alpha = AlphaAt(row, x);
            any |= alpha;
            all &= alpha;
        }
        allAlpha &= all;
        if (any == 0)
            continue;
        std::size_t first = 0;
        while (AlphaAt(row, first) == 0)
            ++first;
        std::size_t last = static_cast<std::size_t>(width) - 1;
        while (AlphaAt(row, last) == 0)
            --last;
        left = std::min(left, static_cast<int>(first));
        right = std::max(right, static_cast<int>(last) + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (bottom > 0)
        coverage.bounds = PixelRect{left, top, right, bottom};
    coverage.opaque = allAlpha == 0xFFu;
    return coverage;
}

LF_META_DEFINE(DynamicTexture, "DynamicTexture", RegisterDynamicTexture)

DynamicTexture::DynamicTexture()
{
    new Messager(this);
}

DynamicTexture::~DynamicTexture()
{
    delete m_messager;
}

void DynamicTexture::Resize(int width, int height)
{
    int flags = m_withMipmaps ? ResourceFlags::RenderTarget : 0;
    m_texture = GraphicsContext::CreateTexture(width, height, flags, DxgiFormat::B8G8R8A8Unorm, m_withMipmaps);
    m_created = true;
    m_gpuWidth = width;
    m_gpuHeight = height;
}

void DynamicTexture::Upload()
{
    int width = m_pixels.GetWidth();
    int height = m_pixels.GetHeight();
    if (width == 0 || height == 0)
        return;
    if (width != m_gpuWidth || height != m_gpuHeight)
        Resize(width, height);
    m_coverageOf = nullptr;
    if (!GraphicsContext::UpdateTexture(m_texture, m_pixels.GetData()))
        return;
    m_coverage = FindAlphaCoverage(m_pixels.GetData(), width, height);
    m_coverageOf = m_texture.Get();
}

}
