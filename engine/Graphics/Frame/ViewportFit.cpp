#include "Graphics/Frame/ViewportFit.h"

#include <cmath>
#include <cstdint>

namespace Orlavane {

IVector2 FitToAspect(IVector2 size, IVector2 aspect)
{
    if (aspect.x == 0 || aspect.y == 0)
        return size;
    // Wide products: an aspect from a data file may be any pair of numbers.
    const std::int64_t w = size.x, h = size.y, a = aspect.x, b = aspect.y;
    if (static_cast<float>(a) / static_cast<float>(b) > static_cast<float>(w) / static_cast<float>(h))
        return IVector2(size.x, static_cast<std::int32_t>(w * b / a));
    return IVector2(static_cast<std::int32_t>(a * h / b), size.y);
}

PassViewport FitPassViewport(int width, int height, float aspect)
{
    PassViewport viewport{0, 0, width, height};
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return viewport;
    // Compared before truncating, so that no value beyond the target's size is made an int.
    const float fitted = static_cast<float>(height) * aspect + 0.001f;
    if (fitted < static_cast<float>(width))
        viewport.width = static_cast<int>(fitted);
    else if (fitted >= static_cast<float>(width) + 1.0f)
        viewport.height = static_cast<int>(static_cast<float>(width) / aspect + 0.001f);
    viewport.left = (width - viewport.width) / 2;
    viewport.top = (height - viewport.height) / 2;
    return viewport;
}

}
