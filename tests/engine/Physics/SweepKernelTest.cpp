#include "Physics/SweepKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using namespace Orlavane;

namespace {

// Boxes in the kernels' column form, sorted along the sweep axis, with the padding they need.
struct Columns {
    std::vector<float> bounds[6];
    u32 count = 0;

    SweepColumns View() const
    {
        return SweepColumns{bounds[0].data(), bounds[1].data(), bounds[2].data(), bounds[3].data(), bounds[4].data(),
            bounds[5].data(), count};
    }
};

struct Case {
    const char* name;
    u32 count;
    // Centres are drawn from [-spread, spread] on each axis, half sizes from [0, half].
    float spread;
    float half;
    // Centres and half sizes rounded to whole numbers, so that many bounds are equal and touch.
    bool onGrid;
    // The first box spans every other along all three axes.
    bool giant;
};

Columns MakeColumns(const Case& c, std::mt19937& random)
{
    std::uniform_real_distribution<float> across(-c.spread, c.spread);
    std::uniform_real_distribution<float> size(0.0f, c.half);
    struct Box {
        float min[3];
        float max[3];
    };
    std::vector<Box> boxes(c.count);
    for (u32 i = 0; i < c.count; ++i) {
        for (int k = 0; k < 3; ++k) {
            float centre = across(random);
            float half = size(random);
            if (c.onGrid) {
                centre = std::round(centre);
                half = std::round(half);
            }
            if (c.giant && i == 0) {
                centre = 0.0f;
                half = c.spread + c.half;
            }
            boxes[i].min[k] = centre - half;
            boxes[i].max[k] = centre + half;
        }
    }
    std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.min[0] < b.min[0]; });
    Columns columns;
    columns.count = c.count;
    for (int column = 0; column < 6; ++column) {
        // Padding that would overlap everything if a kernel took it for boxes.
        const float pad = column == 0 ? std::numeric_limits<float>::infinity() : (column % 2 ? 1e30f : -1e30f);
        columns.bounds[column].assign(c.count + SweepColumnPadding, pad);
        for (u32 i = 0; i < c.count; ++i)
            columns.bounds[column][i] = column % 2 ? boxes[i].max[column / 2] : boxes[i].min[column / 2];
    }
    return columns;
}

// Every pair tested on all three axes.
std::vector<u64> Reference(const Columns& c)
{
    std::vector<u64> overlaps;
    for (u32 a = 0; a < c.count; ++a) {
        for (u32 b = a + 1; b < c.count; ++b) {
            bool overlap = true;
            for (int axis = 0; axis < 3; ++axis) {
                const std::vector<float>& min = c.bounds[2 * axis];
                const std::vector<float>& max = c.bounds[2 * axis + 1];
                overlap = overlap && min[a] <= max[b] && min[b] <= max[a];
            }
            if (overlap)
                overlaps.push_back(static_cast<u64>(a) << 32 | b);
        }
    }
    return overlaps;
}

std::vector<u64> Overlaps(SweepKernel kernel, const Columns& c)
{
    Array<u64> found;
    // A leftover entry must stay in front of what the kernel appends.
    found.PushBack(~u64(0));
    kernel(c.View(), found);
    EXPECT_EQ(found[0], ~u64(0));
    std::vector<u64> overlaps(found.begin() + 1, found.end());
    std::sort(overlaps.begin(), overlaps.end());
    return overlaps;
}

}

TEST(SweepKernelTest, BothKernelsFindExactlyTheOverlapsOfEveryPairTest)
{
    const Case cases[] = {
        {"no boxes", 0, 10.0f, 1.0f, false, false},
        {"one box", 1, 10.0f, 1.0f, false, false},
        {"three boxes, less than a group", 3, 0.5f, 1.0f, false, false},
        {"four boxes, one group", 4, 0.5f, 1.0f, false, false},
        {"five boxes", 5, 0.5f, 1.0f, false, false},
        {"all overlapping, odd count", 37, 0.1f, 2.0f, false, false},
        {"dense", 300, 10.0f, 1.0f, false, false},
        {"sparse", 700, 100.0f, 1.0f, false, false},
        {"flat boxes", 200, 10.0f, 0.0f, false, false},
        {"on a grid, touching and equal", 400, 6.0f, 1.5f, true, false},
        {"one spans all", 250, 20.0f, 1.0f, false, true},
        {"one spans all on a grid", 61, 4.0f, 1.0f, true, true},
    };
    std::mt19937 random(7311);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Columns columns = MakeColumns(c, random);
        const std::vector<u64> expected = Reference(columns);
        EXPECT_EQ(Overlaps(&FindSweepOverlapsScalar, columns), expected);
        EXPECT_EQ(Overlaps(&FindSweepOverlapsSse2, columns), expected);
        EXPECT_EQ(Overlaps(&FindSweepOverlaps, columns), expected);
    }
}
