#pragma once

#include "Objects/SeSoundPosition.h"

namespace SE
{
// A listener's frame: front and top vectors, then its position.
struct SeListenerPosition
{
    SeVector orientationFront;
    SeVector orientationTop;
    SeVector position;
};
} // namespace SE
