#pragma once
// An RGB picture as the tests read it back from the window or the back buffer.
#include <algorithm>
#include <cstddef>
#include <vector>

// Three bytes a pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    std::vector<int> At(int x, int y) const
    {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // At a device point: x and y from -1 to 1, y up; the edges 1 fall on the last pixel. Empty
    // for an empty picture.
    std::vector<int> AtDevice(float x, float y) const
    {
        if (rgb.empty())
            return {};
        return At(std::clamp(static_cast<int>((x + 1.0f) / 2.0f * width), 0, width - 1),
            std::clamp(static_cast<int>((1.0f - y) / 2.0f * height), 0, height - 1));
    }
};
