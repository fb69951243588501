#include "Graphics/Resources/RenderTarget.h"

#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

void RegisterRenderTarget(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<RenderTarget>);
}

}

LF_META_DEFINE(RenderTarget, "RenderTarget", RegisterRenderTarget)

void RenderTarget::Create(int width, int height, int format)
{
    m_width = width;
    m_height = height;
    if (!m_surface.Valid()) {
        m_texture = GraphicsContext::CreateTexture(width, height, ResourceFlags::RenderTarget, format, false);
        m_surface = GraphicsContext::CreateSurface(m_texture, false);
    } else {
        GraphicsContext::ResizeSurface(m_surface, width, height);
        m_texture = m_surface->texture;
    }
    TakeSizeOfTexture();
}

RenderTarget* RenderTarget::FromBackBuffer()
{
    RenderTarget* target = new RenderTarget;
    target->m_surface = GraphicsContext::GetBackBufferSurface();
    return target;
}

void RenderTarget::EnsureSurface()
{
    if (m_surface.Valid())
        return;
    m_surface = GraphicsContext::CreateSurface(m_texture, true);
    TakeSizeOfTexture();
}

void RenderTarget::TakeSizeOfTexture()
{
    const TextureData* texture = m_surface.Valid() ? m_surface->texture.Get() : nullptr;
    if (texture && texture->texture) {
        m_width = texture->width;
        m_height = texture->height;
    }
}

void ReadbackSurface::Resize(int width, int height)
{
    if (!m_staging.Valid())
        m_staging = GraphicsContext::CreateStagingSurface(width, height, DxgiFormat::R16Uint);
    else if (width != m_width || height != m_height)
        GraphicsContext::ResizeStagingSurface(m_staging, width, height);
    m_width = width;
    m_height = height;
    m_format = DxgiFormat::R16Uint;
}

}
