// Textures: creation, image files, volumes, uploads, copies, read-back and the pixel-shader inputs.
#include "Containers/Allocation.h"
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "FileIO/FileIO.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GLDevice.h"
#include "Graphics/GL/GLFormats.h"
#include "Graphics/GL/ImageFile.h"
#include "Shared/OutputManager.h"

#include <bit>
#include <cstring>

namespace Orlavane {

namespace {

int FullMipChain(int width, int height)
{
    return std::bit_width(static_cast<unsigned>(width > height ? width : height));
}

void DeleteTexture(TextureData& record)
{
    ForgetTextureName(record.texture);
    glDeleteTextures(1, &record.texture);
    record.texture = 0;
    record.shaderView = 0;
}

// (Re)makes the record's texture at this size from its format, flags and mip flag: immutable
// storage with exactly the levels in use.
bool MakeTexture(TextureData& record, int width, int height)
{
    DeleteTexture(record);
    record.width = 0;
    record.height = 0;
    const GLTextureFormat* format = TextureFormatOf(record.format);
    LF_FAIL_IF(!format, false, "Couldn't create texture.");
    if (!ValidTextureSize(width, height, "Couldn't create texture."))
        return false;
    int levels = record.mipmapped ? FullMipChain(width, height) : 1;
    glCreateTextures(GL_TEXTURE_2D, 1, &record.texture);
    glTextureStorage2D(record.texture, levels, format->internalFormat, width, height);
    if (format->alphaIsOne)
        glTextureParameteri(record.texture, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (!CheckGL("GetDevice()->CreateTexture2D(&desc, null, &texture)")) {
        DeleteTexture(record);
        LF_ERROR("Couldn't create texture.");
        return false;
    }
    record.width = width;
    record.height = height;
    if (!(record.flags & ResourceFlags::Staging))
        record.shaderView = record.texture;
    return true;
}

// An image decoded into a new R8G8B8A8 texture of one level; a refused image leaves the record
// without texture, size or format.
Handle<TextureData> TextureFromImage(const void* bytes, std::size_t size)
{
    Handle<TextureData> handle = Handle<TextureData>::Make();
    handle->fromFile = true;
    DecodedImage image;
    if (!image.Decode(bytes, size, Device().maxTextureSize)) {
        OutputManager* manager = OutputManager::Instance();
        if (manager)
            manager->PushMessage("%s", image.Failure());
        LF_ERROR("Couldn't create texture from file");
        if (manager)
            manager->PopMessage();
        return handle;
    }
    handle->format = DxgiFormat::R8G8B8A8Unorm;
    if (!MakeTexture(*handle, image.Width(), image.Height())) {
        handle->format = 0;
        return handle;
    }
    glTextureSubImage2D(
        handle->texture, 0, 0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels());
    return handle;
}

bool ValidSlot(u32 slot)
{
    if (slot < GraphicsContext::TextureSlots)
        return true;
    LF_ERROR("Extraction index %u is out of bounds.", slot);
    return false;
}

}

Handle<TextureData> GraphicsContext::CreateTexture(int width, int height, int flags, int format, bool mipmapped)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready())
        return Handle<TextureData>();
    Handle<TextureData> handle = Handle<TextureData>::Make();
    handle->format = format;
    handle->flags = flags;
    handle->mipmapped = mipmapped && !(flags & ResourceFlags::Staging);
    MakeTexture(*handle, width, height);
    return handle;
}

Handle<TextureData> GraphicsContext::CreateTextureFromFile(const char* path)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready())
        return Handle<TextureData>();
    std::uint32_t size = 0;
    char* bytes = ReadWholeFile(String::FromCString(path), size);
    Handle<TextureData> handle = TextureFromImage(bytes, bytes ? size : 0);
    AlignedFree(bytes);
    return handle;
}

Handle<TextureData> GraphicsContext::CreateTextureFromMemory(const void* bytes, std::size_t size)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready())
        return Handle<TextureData>();
    return TextureFromImage(bytes, size);
}

bool GraphicsContext::ResizeTexture(const Handle<TextureData>& texture, int width, int height)
{
    FlushBackBufferClearsFor(texture.Valid() ? texture->texture : 0);
    if (!Ready() || !texture.Valid())
        return false;
    if (texture->flags != ResourceFlags::RenderTarget && texture->flags != ResourceFlags::Dynamic)
        LF_ERROR("Can't resize a non dynamic texture");
    return MakeTexture(*texture, width, height);
}

Handle<TextureData> GraphicsContext::CreateVolumeTexture(const Handle<TextureData>& strip, int depth)
{
    FlushBackBufferClearsFor(strip.Valid() ? strip->texture : 0);
    if (!Ready() || !strip.Valid() || !strip->texture)
        return Handle<TextureData>();
    int width = strip->width;
    int height = strip->height;
    // A slice narrower than a pixel has nothing to hold.
    LF_FAIL_IF(depth < 1 || width / depth < 1, Handle<TextureData>(), "2D texture doesn't match given depth!");
    if (width % depth != 0)
        LF_ERROR("2D texture doesn't match given depth!");
    const GLTextureFormat* format = TextureFormatOf(strip->format);
    LF_FAIL_IF(DxgiFormat::BytesPerPixel(strip->format) != 4, Handle<TextureData>(),
        "A volume is gathered from 4-byte texels; format %i has none.", strip->format);

    std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Array<u32> source;
    source.Resize(texels);
    glGetTextureImage(strip->texture, 0, format->format, format->type, static_cast<GLsizei>(texels * 4), source.Data());
    if (!CheckGL("GetContext()->Map(tex.m_texture, 0, D3D11_MAP_READ, 0, &mapped)"))
        return Handle<TextureData>();
    int slice = width / depth;
    Array<u32> volume;
    volume.Resize(static_cast<std::size_t>(slice) * height * depth);
    std::size_t out = 0;
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < slice; ++x)
                volume[out++] = source[static_cast<std::size_t>(y) * width + z * slice + x];

    Handle<TextureData> handle = Handle<TextureData>::Make();
    handle->format = strip->format;
    handle->flags = strip->flags;
    glCreateTextures(GL_TEXTURE_3D, 1, &handle->texture);
    glTextureStorage3D(handle->texture, 1, format->internalFormat, slice, height, depth);
    glTextureSubImage3D(handle->texture, 0, 0, 0, 0, slice, height, depth, format->format, format->type, volume.Data());
    if (format->alphaIsOne)
        glTextureParameteri(handle->texture, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (!CheckGL("GetDevice()->CreateTexture3D(&desc, &data, &tex3d_tex)")) {
        DeleteTexture(*handle);
        return handle;
    }
    handle->width = slice;
    handle->height = height;
    handle->depth = depth;
    handle->shaderView = handle->texture;
    return handle;
}

bool GraphicsContext::UpdateTexture(const Handle<TextureData>& texture, const void* pixels)
{
    FlushBackBufferClearsFor(texture.Valid() ? texture->texture : 0);
    if (!Ready() || !texture.Valid() || !texture->texture || !pixels)
        return false;
    LF_FAIL_IF(DxgiFormat::BytesPerPixel(texture->format) != 4 || texture->depth != 1, false,
        "UpdateTexture writes 2D textures of 4-byte pixels; format %i is not one.", texture->format);
    const GLTextureFormat* format = TextureFormatOf(texture->format);
    glTextureSubImage2D(
        texture->texture, 0, 0, 0, texture->width, texture->height, format->format, format->type, pixels);
    if (texture->mipmapped)
        glGenerateTextureMipmap(texture->texture);
    return CheckGL("GetContext()->UpdateSubresource(texture.m_texture, 0, null, data, width * 4, 0)");
}

bool GraphicsContext::BindTexture(const Handle<TextureData>& texture, u32 slot)
{
    if (!Ready() || !texture.Valid() || !ValidSlot(slot))
        return false;
    Device().pendingInputs[slot] = texture->shaderView;
    return true;
}

bool GraphicsContext::BindDepthTexture(const Handle<SurfaceData>& surface, u32 slot)
{
    if (!Ready() || !surface.Valid() || !ValidSlot(slot))
        return false;
    Device().pendingInputs[slot] = surface->depthTexture;
    return true;
}

void GraphicsContext::UnbindTexture(u32 slot)
{
    if (Ready() && ValidSlot(slot))
        Device().pendingInputs[slot] = 0;
}

void GraphicsContext::SampleNearest(u32 slot, bool nearest)
{
    if (!Ready() || !ValidSlot(slot))
        return;
    GLDevice& d = Device();
    // The linear samplers are 0 (wrap) and 2 (clamp), each point sampler follows its own.
    glBindSampler(slot * 4, d.samplers[nearest ? 1 : 0]);
    glBindSampler(slot * 4 + 2, d.samplers[nearest ? 3 : 2]);
}

bool GraphicsContext::CopyResource(const Handle<TextureData>& destination, const Handle<TextureData>& source)
{
    FlushBackBufferClearsFor(destination.Valid() ? destination->texture : 0);
    FlushBackBufferClearsFor(source.Valid() ? source->texture : 0);
    if (!Ready() || !destination.Valid() || !source.Valid() || !destination->texture || !source->texture)
        return false;
    const TextureData& d = *destination;
    const TextureData& s = *source;
    LF_FAIL_IF(d.width != s.width || d.height != s.height || d.depth != s.depth || d.format != s.format, false,
        "A copy needs two textures of one size and format: %ix%i (%i) into %ix%i (%i).", s.width, s.height, s.format,
        d.width, d.height, d.format);
    GLenum target = s.depth > 1 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    glCopyImageSubData(s.texture, target, 0, 0, 0, 0, d.texture, target, 0, 0, 0, 0, s.width, s.height, s.depth);
    return CheckGL("GetContext()->CopyResource(destination, source)");
}

bool GraphicsContext::CopyBackBuffer(const Handle<TextureData>& destination)
{
    FlushBackBufferClears();
    GLDevice& device = Device();
    if (!Ready() || !destination.Valid() || !destination->texture || !device.backBufferTexture)
        return false;
    const TextureData& d = *destination;
    if (d.width != device.swapWidth || d.height != device.swapHeight || d.depth != 1
        || d.format != DxgiFormat::R8G8B8A8Unorm) {
        LF_ERROR("A copy needs two textures of one size and format: %ix%i (%i) into %ix%i (%i).", device.swapWidth,
            device.swapHeight, DxgiFormat::R8G8B8A8Unorm, d.width, d.height, d.format);
        return false;
    }
    glCopyImageSubData(device.backBufferTexture, GL_TEXTURE_2D, 0, 0, 0, 0, d.texture, GL_TEXTURE_2D, 0, 0, 0, 0,
        d.width, d.height, 1);
    return CheckGL("GetContext()->CopyResource(destination, backbuffer_texture)");
}

bool GraphicsContext::MapForRead(
    const Handle<SurfaceData>& surface, void* destination, std::size_t size, int& width, int& height)
{
    if (!Ready() || !surface.Valid())
        return false;
    return ReadTexture(surface->texture, destination, size, width, height);
}

bool GraphicsContext::ReadTexture(
    const Handle<TextureData>& handle, void* destination, std::size_t size, int& width, int& height)
{
    FlushBackBufferClearsFor(handle.Valid() ? handle->texture : 0);
    if (!Ready() || !handle.Valid() || !handle->texture)
        return false;
    const TextureData& texture = *handle;
    width = texture.width;
    height = texture.height;
    int bytes = DxgiFormat::BytesPerPixel(texture.format);
    LF_FAIL_IF(bytes == 0 || texture.depth != 1, false, "Format %i has no row size to read back.", texture.format);
    std::size_t needed =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(bytes);
    LF_FAIL_IF(!destination || size < needed, false, "%zu bytes can't hold the %zu bytes read back.", size, needed);
    const GLTextureFormat* format = TextureFormatOf(texture.format);
    glGetTextureImage(texture.texture, 0, format->format, format->type, static_cast<GLsizei>(needed), destination);
    return CheckGL("GetContext()->Map(texture.m_texture, 0, D3D11_MAP_READ, 0, &mapped)");
}

bool GraphicsContext::WriteTexture(const Handle<TextureData>& handle, const void* pixels)
{
    FlushBackBufferClearsFor(handle.Valid() ? handle->texture : 0);
    if (!Ready() || !handle.Valid() || !handle->texture || !pixels)
        return false;
    const TextureData& texture = *handle;
    LF_FAIL_IF(DxgiFormat::BytesPerPixel(texture.format) == 0 || texture.depth != 1, false,
        "Format %i has no row size to write.", texture.format);
    const GLTextureFormat* format = TextureFormatOf(texture.format);
    glTextureSubImage2D(texture.texture, 0, 0, 0, texture.width, texture.height, format->format, format->type, pixels);
    return CheckGL("GetContext()->UpdateSubresource(texture.m_texture, 0, null, data, 0, 0)");
}

void ForgetTextureName(GLuint texture)
{
    if (!texture)
        return;
    GLDevice& d = Device();
    for (u32 slot = 0; slot < GraphicsContext::TextureSlots; ++slot) {
        if (d.pendingInputs[slot] == texture)
            d.pendingInputs[slot] = 0;
        if (d.appliedInputs[slot] == texture)
            d.appliedInputs[slot] = 0;
    }
}

void BindInputRange(u32 first, u32 last)
{
    GLDevice& d = Device();
    for (u32 slot = first; slot <= last; ++slot) {
        GLuint name = d.appliedInputs[slot];
        const GLuint units[4] = {name, name, name, name};
        glBindTextures(slot * 4, 4, name ? units : nullptr);
    }
}

}
