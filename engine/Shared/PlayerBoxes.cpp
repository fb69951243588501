#include "Shared/PlayerBoxes.h"

#include <atomic>
#include <cstdlib>

namespace Orlavane {

namespace {

std::atomic<bool> s_ended{false};

}

bool PlayerBoxesShown()
{
    return !s_ended && !std::getenv("LF_TEST") && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
}

void EndPlayerBoxes()
{
    s_ended = true;
}

}
