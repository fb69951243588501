// fuzz-target-of: engine
// A painted frame as the browser hands it over: decoded into BGRA or refused with a reason; a
// decoded frame has exactly its size in bytes and stays within the side bound, and is what the main
// thread takes, once.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/PageFrame.h"

namespace PngFrameCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(PngFrame, const uint8_t* data, size_t size)
{
    std::string png(reinterpret_cast<const char*>(data), size);
    BgraImage image;
    std::string error;
    if (!PageFrame::DecodePng(png, image, error)) {
        Check(!error.empty());
        return 0;
    }
    Check(
        image.width > 0 && image.height > 0 && image.width <= PageFrame::MaxSide && image.height <= PageFrame::MaxSide);
    Check(image.pixels.size() == std::size_t(image.width) * image.height * 4);
    PageFrame frame;
    BgraImage taken;
    Check(frame.SetViewPng(png, error) && frame.TakeNewest(taken) && !frame.TakeNewest(taken));
    Check(taken.width == image.width && taken.height == image.height && taken.pixels == image.pixels);
    return 0;
}

} // namespace PngFrameCases
