// fuzz-target-of: engine
// Image file bytes made into a texture, as a texture loaded from an archive is: decoded by
// stb_image, checked against the device's largest size, uploaded. A refused image leaves an empty
// record. The device starts once, on a hidden window or without a display.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GL/ImageFile.h"
#include "Platform/Window/Window.h"

#include <cstdint>

namespace ImageReadCases {

using namespace Orlavane;

namespace {

void StartDevice()
{
    static Window* window = [] {
        Window* w = new Window(IVector2(16, 16), IVector2(0, 0), "Image fuzz");
        GraphicsContext::Initialize(w);
        return w;
    }();
    (void)window;
}

}

LF_FUZZ_TARGET(ImageRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    StartDevice();
    FuzzSetup::InputCopy bytes(data, size);
    const char* text = bytes.Text().first;
    DecodedImage image;
    bool decoded = image.Decode(text, size, 4096);
    FuzzSetup::Check(!decoded || (image.Width() >= 1 && image.Height() >= 1 && image.Pixels()));
    if (!GraphicsContext::IsDeviceReady())
        return 0;
    Handle<TextureData> texture = GraphicsContext::CreateTextureFromMemory(text, size);
    FuzzSetup::Check(texture.Valid());
    FuzzSetup::Check(texture->texture ? texture->width >= 1 && texture->format != 0
                                      : texture->width == 0 && texture->height == 0 && texture->format == 0);
    return 0;
}

} // namespace ImageReadCases
