#pragma once
// The picture the last frame left in the back buffer, for tests that look at what the window
// shows without asking the X server.
#include "Picture.h"

#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"

#include <cstddef>
#include <vector>

// Empty when the back buffer cannot be read.
inline Picture ReadBackBufferPicture()
{
    using namespace Orlavane;
    const IVector2 size = GraphicsContext::GetSwapChainSize();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size.x) * size.y * 4);
    Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(size.x, size.y, DxgiFormat::R8G8B8A8Unorm);
    Picture picture;
    if (!GraphicsContext::CopyBackBuffer(staging->texture)
        || !GraphicsContext::MapForRead(staging, rgba.data(), rgba.size(), picture.width, picture.height))
        return {};
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (std::size_t i = 0; i < picture.rgb.size() / 3; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            picture.rgb[i * 3 + c] = rgba[i * 4 + c];
    return picture;
}
