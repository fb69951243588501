#include "Graphics/Resources/DynamicTexture.h"

#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Meta/MetaData.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Messaging/Messager.h"

namespace Orlavane {

namespace {

void RegisterDynamicTexture(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<DynamicTexture>);
}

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
    GraphicsContext::UpdateTexture(m_texture, m_pixels.GetData());
}

}
