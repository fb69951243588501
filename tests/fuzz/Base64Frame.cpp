// fuzz-target-of: engine
// The base64 text of a painted frame as the debugging protocol sends it: decoded whole or refused;
// decoded, it has the size its groups and padding say and encodes back to text that decodes to
// the same bytes; the bytes then go on to the frame decoder, which takes them or gives a reason.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/Browser/Base64.h"
#include "UI/PageFrame.h"

namespace Base64FrameCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(Base64Frame, const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    if (!Base64Decode(text, bytes))
        return 0;
    std::size_t padding = size == 0 ? 0 : (text[size - 1] == '=') + (size > 1 && text[size - 2] == '=');
    Check(bytes.size() == size / 4 * 3 - padding);
    std::string again;
    Check(Base64Decode(Base64Encode(bytes), again) && again == bytes);
    BgraImage image;
    std::string error;
    Check(PageFrame::DecodePng(bytes, image, error) || !error.empty());
    return 0;
}

} // namespace Base64FrameCases
