#pragma once
// How deeply a JSON text nests its arrays and objects, found without parsing it, so that a hostile
// text is refused before a parser or a printer recurses through it.
#include <cstddef>
#include <string_view>

namespace Orlavane {

// True when no array or object in text lies deeper than maxDepth (the outermost is depth 1).
// Brackets inside strings do not count.
bool JsonDepthAtMost(std::string_view text, std::size_t maxDepth);

}
