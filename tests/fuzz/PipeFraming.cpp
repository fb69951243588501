// fuzz-target-of: engine
// Bytes from the browser's debugging pipe, fed in pieces: every frame handed out is whole (no NUL
// inside), the split does not depend on how the bytes were cut, the bound holds, and each frame goes
// through the depth check and the parser without harm.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/Browser/JsonDepth.h"
#include "UI/Browser/PipeFrames.h"

#include <nlohmann/json.hpp>

namespace PipeFramingCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(PipeFraming, const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    constexpr std::size_t bound = 4096;
    PipeFrames whole(bound);
    std::vector<std::string> all;
    bool wholeOk = whole.Feed(bytes, size, all);

    PipeFrames pieces(bound);
    std::vector<std::string> split;
    bool piecesOk = true;
    std::size_t step = size > 0 ? 1 + data[0] % 7 : 1;
    for (std::size_t at = 0; at < size && piecesOk; at += step)
        piecesOk = pieces.Feed(bytes + at, std::min(step, size - at), split);
    Check(wholeOk == piecesOk);
    if (wholeOk)
        Check(all == split);
    for (const std::string& frame : all) {
        Check(frame.size() <= bound && frame.find('\0') == std::string::npos);
        if (JsonDepthAtMost(frame, 128)) {
            nlohmann::json parsed = nlohmann::json::parse(frame, nullptr, false);
            (void)parsed.is_object();
        }
    }
    return 0;
}

} // namespace PipeFramingCases
