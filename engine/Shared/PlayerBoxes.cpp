#include "Shared/PlayerBoxes.h"

#include <cstdlib>

namespace Orlavane {

bool PlayerBoxesShown()
{
    return !std::getenv("LF_TEST") && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
}

}
