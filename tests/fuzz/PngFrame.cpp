// fuzz-target-of: engine
// A painted frame as the browser hands it over: decoded into BGRA or refused with a reason; a
// decoded frame has exactly its size in bytes and stays within the side bound; composing it with a
// popup placed anywhere stays inside it.
#include "FuzzSetup.h"

#include "UI/PageFrame.h"

using namespace Orlavane;
using FuzzSetup::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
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
    BgraImage popup{3, 2, std::vector<u8>(24, 7)};
    PopupRect rect{size > 0 ? int(data[0]) - 128 : 0, size > 1 ? int(data[1]) - 128 : 0, 3, 2};
    BgraImage out;
    PageFrame::Compose(image, &popup, rect, out);
    Check(out.width == image.width && out.height == image.height && out.pixels.size() == image.pixels.size());
    return 0;
}
