#include "../../Math/MathTestSupport.h"
#include "../../Meta/MetaTestSupport.h"
#include "../PhysicsImage.h"

#include "Containers/StringBuilder.h"
#include "Gameplay/Projected/PixelGrid.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/Special/MetaSpecialStringize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace PixelGridTestCases {

using namespace Orlavane;
using MathTest::VectorNear;
using TestSupport::DrawPhysicsImage;
using TestSupport::PhysicsImage;

namespace {

using Pixel = std::pair<int, int>;

std::vector<Pixel> Pixels(const Array<Vector>& points)
{
    std::vector<Pixel> pixels;
    for (const Vector& point : points) {
        EXPECT_EQ(point.z, 0.0f);
        EXPECT_EQ(point.w, 0.0f);
        pixels.emplace_back(static_cast<int>(point.x), static_cast<int>(point.y));
    }
    return pixels;
}

const Vector Untouched(7, 7, 7, 7);

class PixelGridTest : public MetaTest {};

}

TEST_F(PixelGridTest, PixelsConvertToTheirTopLeftCornerInDeviceCoordinates)
{
    PhysicsImage image = DrawPhysicsImage("........\n........\n........\n........\n", 1);
    PixelGrid grid = image.Grid();
    struct Case {
        float column, row;
        Vector ndc;
    };
    const Case cases[] = {
        {0, 0, {-1, 1, 0, 1}},
        {4, 2, {0, 0, 0, 1}},
        {8, 4, {1, -1, 0, 1}},
        {2, 3, {-0.5f, -0.5f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        EXPECT_TRUE(VectorNear(grid.PixelToNDC(c.column, c.row), c.ndc));
    }
}

TEST_F(PixelGridTest, EverythingOutsideTheImageReadsEmpty)
{
    PhysicsImage image = DrawPhysicsImage("##\n#x\n", 2);
    PixelGrid grid = image.Grid();
    EXPECT_EQ(grid.GetPixel(3, 3), PhysicsID(PhysicsID::Deadly));
    EXPECT_EQ(grid.GetPixel(0, 0), PhysicsID(PhysicsID::Solid));
    const std::pair<u32, u32> outside[] = {{4, 0}, {0, 4}, {std::numeric_limits<u32>::max(), 1}, {1, 0xFFFFFFFFu}};
    for (auto [column, row] : outside)
        EXPECT_EQ(grid.GetPixel(column, row), PhysicsID()) << column << ", " << row;
    EXPECT_EQ(m_errors.Count(), 0u);

    // An image that shrank under a grid reads 0 past its end, with the index reported.
    image.pixels.Resize(10);
    EXPECT_EQ(grid.GetPixel(3, 3), PhysicsID());
    EXPECT_TRUE(m_errors.Contains("Extraction index 15 out of bounds.")) << m_errors.Count();
}

TEST_F(PixelGridTest, AssigningReportsANullImageAndOneTooShortOrTooLarge)
{
    Array<PhysicsID> pixels;
    pixels.Resize(6);
    struct Case {
        const Array<PhysicsID>* pixels;
        u32 width, height;
        const char* report;
        u32 keptWidth;
    };
    const Case cases[] = {
        {&pixels, 3, 2, nullptr, 3},
        {nullptr, 3, 2, "null pointer", 3},
        {&pixels, 4, 2, "4 x 2 pixels holds only 6 values", 0},
        {&pixels, 100000, 0, "100000 x 0 pixels is too large", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        m_errors.Clear();
        PixelGrid grid;
        grid.Assign(c.pixels, c.width, c.height);
        EXPECT_EQ(grid.m_pixels, c.pixels);
        EXPECT_EQ(grid.m_width, c.keptWidth);
        if (c.report)
            EXPECT_TRUE(m_errors.Contains(c.report));
        else
            EXPECT_EQ(m_errors.Count(), 0u);
    }
}

TEST_F(PixelGridTest, ACentreOffScreenOrNotANumberTouchesWithoutWritingNearest)
{
    PhysicsImage image = DrawPhysicsImage("....\n....\n", 2);
    PixelGrid grid = image.Grid();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector centres[] = {{1.2f, 0, 0, 1}, {0, -1.01f, 0, 1}, {nan, 0, 0, 1}, {0, inf, 0, 1}};
    for (const Vector& centre : centres) {
        Vector nearest = Untouched;
        EXPECT_TRUE(grid.QueryCircle(centre, 0.1f, PhysicsID(PhysicsID::Solid), &nearest))
            << centre.x << ", " << centre.y;
        EXPECT_EQ(nearest, Untouched);
    }
    // On screen over empty pixels nothing touches, and nearest stays.
    Vector nearest = Untouched;
    EXPECT_FALSE(grid.QueryCircle(Vector(0, 0, 0, 1), 0.5f, PhysicsID(0xFFFF), &nearest));
    EXPECT_EQ(nearest, Untouched);
}

TEST_F(PixelGridTest, AZeroRadiusListsNoPixelAndAnyPositiveOneTestsTheCentreAndTheOneAbove)
{
    // 4 x 4 pixels; the centre (0, 0) is pixel (2, 2), the one above it (2, 1).
    struct Case {
        const char* image;
        float radius;
        bool touches;
    };
    const Case cases[] = {
        {"####\n####\n####\n####\n", 0.0f, false},
        {"####\n####\n####\n####\n", -0.5f, false},
        {"####\n####\n####\n####\n", std::numeric_limits<float>::quiet_NaN(), false},
        {"....\n....\n..#.\n....\n", 1e-6f, true},
        {"....\n..#.\n....\n....\n", 1e-6f, true},
        {"....\n....\n....\n..#.\n", 1e-6f, false},
        {"....\n....\n...#\n....\n", 1e-6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image << c.radius);
        PhysicsImage image = DrawPhysicsImage(c.image, 1);
        EXPECT_EQ(image.Grid().QueryCircle(Vector(0, 0, 0, 1), c.radius, PhysicsID(PhysicsID::Solid)), c.touches);
    }
}

TEST_F(PixelGridTest, NearestIsTheMeanOfTheClosestMatchingPixels)
{
    // 8 x 8 pixels, centre pixel (4, 4). Two solid pixels two columns either side on its row are
    // tied: nearest lies halfway between their top-left corners. The far deadly pixel does not
    // match the solid mask.
    PhysicsImage image = DrawPhysicsImage("........\n"
                                          "........\n"
                                          "........\n"
                                          "........\n"
                                          "..#...#.\n"
                                          "........\n"
                                          "x.......\n"
                                          "........\n",
        1);
    PixelGrid grid = image.Grid();
    Vector nearest = Untouched;
    ASSERT_TRUE(grid.QueryCircle(Vector(0, 0, 0, 1), 0.8f, PhysicsID(PhysicsID::Solid), &nearest));
    EXPECT_TRUE(VectorNear(nearest, grid.PixelToNDC(4, 4)));

    // A closer pixel takes over; the mean restarts from it.
    image.pixels[4 * 8 + 3] = PhysicsID(PhysicsID::Solid);
    ASSERT_TRUE(grid.QueryCircle(Vector(0, 0, 0, 1), 0.8f, PhysicsID(PhysicsID::Solid), &nearest));
    EXPECT_TRUE(VectorNear(nearest, grid.PixelToNDC(3, 4)));

    // The deadly pixel, four columns left and two rows down, is the only match of mask 2.
    ASSERT_TRUE(grid.QueryCircle(Vector(0, 0, 0, 1), 2.0f, PhysicsID(PhysicsID::Deadly), &nearest));
    EXPECT_TRUE(VectorNear(nearest, grid.PixelToNDC(0, 6)));
}

TEST_F(PixelGridTest, AMaskSelectsEveryPixelSharingOneOfItsBits)
{
    struct Case {
        char pixel;
        u16 mask;
        bool touches;
    };
    const Case cases[] = {
        {'#', 3, true},
        {'x', 3, true},
        {'~', 3, true},
        {'~', 4, true},
        {'#', 4, false},
        {'0', 64, true},
        {'1', 64, false},
        {'1', 128, true},
        {'9', 32768, true},
        {'0', 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel << " & " << c.mask);
        PhysicsImage image = DrawPhysicsImage(std::string(4, c.pixel) + "\n" + std::string(4, c.pixel) + "\n", 2);
        EXPECT_EQ(image.Grid().QueryCircle(Vector(0, 0, 0, 1), 0.3f, PhysicsID(c.mask)), c.touches);
    }
}

TEST_F(PixelGridTest, EmptyAndNullImagesTouchNothing)
{
    Array<PhysicsID> empty;
    PixelGrid grid;
    grid.Assign(&empty, 0, 0);
    EXPECT_FALSE(grid.QueryCircle(Vector(0, 0, 0, 1), 0.5f, PhysicsID(0xFFFF)));
    EXPECT_EQ(m_errors.Count(), 0u);

    PixelGrid none;
    EXPECT_FALSE(none.QueryCircle(Vector(0, 0, 0, 1), 0.5f, PhysicsID(0xFFFF)));
    EXPECT_TRUE(m_errors.Contains("null pointer"));
}

TEST_F(PixelGridTest, ACentreOnTheRightEdgeIsOnScreenWithItsCentreColumnOutside)
{
    // 4 x 4 pixels with a solid last column: centre column 4 reads empty, a radius of two pixels
    // reaches column 3.
    PhysicsImage image = DrawPhysicsImage("...#\n...#\n...#\n...#\n", 1);
    PixelGrid grid = image.Grid();
    EXPECT_EQ(grid.ColumnOf(1.0f), 4);
    EXPECT_FALSE(grid.QueryCircle(Vector(1, 0, 0, 1), 0.5f, PhysicsID(PhysicsID::Solid)));
    EXPECT_TRUE(grid.QueryCircle(Vector(1, 0, 0, 1), 1.0f, PhysicsID(PhysicsID::Solid)));
}

TEST_F(PixelGridTest, ThePixelRadiusFollowsTheWidthAndStopsAtTheDiagonal)
{
    PhysicsImage image = DrawPhysicsImage("........\n........\n........\n........\n", 1);
    PixelGrid grid = image.Grid();
    EXPECT_EQ(grid.PixelRadius(0.5f), 2);
    EXPECT_EQ(grid.PixelRadius(0.01f), 1);
    // The diagonal of 8 x 4 pixels is 8.94.
    EXPECT_EQ(grid.PixelRadius(1000.0f), 9);
    EXPECT_EQ(grid.PixelRadius(std::numeric_limits<float>::infinity()), 9);
}

TEST_F(PixelGridTest, DiscsListTheirSpansWithTheRepeatsThatWeightTheMean)
{
    Array<Vector> points;
    RasterFilledCircle(points, 5, 5, 0);
    EXPECT_TRUE(points.Empty());

    RasterFilledCircle(points, 5, 5, 1);
    EXPECT_EQ(Pixels(points), (std::vector<Pixel>{{5, 4}, {5, 5}, {5, 4}, {5, 4}, {5, 5}, {5, 5}}));

    points.Clear();
    RasterFilledCircle(points, 5, 5, 2);
    std::set<Pixel> covered;
    for (const Pixel& pixel : Pixels(points))
        covered.insert(pixel);
    std::set<Pixel> expected;
    for (int column = 4; column <= 6; ++column) {
        for (int row = 3; row <= 6; ++row)
            expected.insert({column, row});
    }
    for (int column : {3, 7}) {
        for (int row = 4; row <= 5; ++row)
            expected.insert({column, row});
    }
    EXPECT_EQ(covered, expected);
}

// What a query answers by its definition: every pixel of the disc's listing, repeats counted, in
// listing order.
bool ListedQuery(const PixelGrid& grid, const Vector& centre, float radius, u16 mask, Vector* nearest)
{
    if (!(std::fabs(centre.x) <= 1.0f) || !(std::fabs(centre.y) <= 1.0f))
        return true;
    const i32 cx = grid.ColumnOf(centre.x);
    const i32 cy = grid.RowOf(centre.y);
    Array<Vector> points;
    RasterFilledCircle(points, cx, cy, grid.PixelRadius(radius));
    u32 best = std::numeric_limits<u32>::max();
    u32 count = 0;
    Vector sum;
    for (const Vector& point : points) {
        const i32 px = static_cast<i32>(point.x);
        const i32 py = static_cast<i32>(point.y);
        if (!grid.GetPixel(static_cast<u32>(px), static_cast<u32>(py)).Shares(PhysicsID(mask)))
            continue;
        const u32 d = static_cast<u32>((px - cx) * (px - cx) + (py - cy) * (py - cy));
        if (d > best)
            continue;
        if (d < best) {
            best = d;
            count = 0;
            sum = Vector();
        }
        ++count;
        sum += grid.PixelToNDC(point.x, point.y);
    }
    if (count == 0)
        return false;
    if (nearest)
        *nearest = sum / static_cast<float>(count);
    return true;
}

TEST_F(PixelGridTest, QueriesAnswerAsTheDiscsListingDoesAtEveryPlaceAndSize)
{
    // Sparse pixels of several kinds, so that discs of every size both touch and miss, whole and
    // cut by every edge; the wide image takes radii past the column-by-column reading's limit.
    struct Case {
        u32 width, height;
        float largestRadius;
    };
    const Case cases[] = {{64, 48, 1.4f}, {7, 5, 2.0f}, {600, 40, 1.2f}};
    u32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const u16 kinds[] = {PhysicsID::Solid, PhysicsID::Deadly, PhysicsID::Moving, PhysicsID::FirstTrigger << 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Array<PhysicsID> pixels;
        pixels.Resize(c.width * c.height);
        for (PhysicsID& pixel : pixels)
            pixel = next() % 97 == 0 ? PhysicsID(kinds[next() % 4]) : PhysicsID();
        PixelGrid grid;
        grid.Assign(&pixels, c.width, c.height);
        u32 touched = 0;
        for (int i = 0; i < 600; ++i) {
            const Vector centre(static_cast<float>(next() % 2200) / 1000.0f - 1.1f,
                static_cast<float>(next() % 2200) / 1000.0f - 1.1f, 0.0f, 1.0f);
            const float radius = static_cast<float>(next() % 1000) / 1000.0f * c.largestRadius;
            const u16 mask = static_cast<u16>(kinds[next() % 4] | (next() % 3 == 0 ? kinds[next() % 4] : 0));
            SCOPED_TRACE(testing::Message() << centre.x << ", " << centre.y << " r " << radius << " mask " << mask);
            Vector expected = Untouched;
            Vector nearest = Untouched;
            const bool touches = ListedQuery(grid, centre, radius, mask, &expected);
            ASSERT_EQ(grid.QueryCircle(centre, radius, PhysicsID(mask), &nearest), touches);
            ASSERT_EQ(grid.QueryCircle(centre, radius, PhysicsID(mask)), touches);
            // The same sums in the same order: equal to the last bit.
            ASSERT_EQ(nearest, expected);
            touched += touches && std::fabs(centre.x) <= 1.0f && std::fabs(centre.y) <= 1.0f;
        }
        // Both answers came up on screen.
        EXPECT_GT(touched, 20u);
        EXPECT_LT(touched, 580u);
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(PixelGridTest, AnImageThatShrankUnderTheGridIsReportedByQueries)
{
    PhysicsImage image = DrawPhysicsImage("....\n....\n....\n...#\n", 2);
    PixelGrid grid = image.Grid();
    ASSERT_TRUE(grid.QueryCircle(Vector(0.5f, -0.5f, 0, 1), 0.3f, PhysicsID(PhysicsID::Solid)));
    image.pixels.Resize(40);
    EXPECT_FALSE(grid.QueryCircle(Vector(0.5f, -0.5f, 0, 1), 0.3f, PhysicsID(PhysicsID::Solid)));
    EXPECT_TRUE(m_errors.Contains("out of bounds")) << m_errors.Count();
}

TEST_F(PixelGridTest, LinesIncludeBothEnds)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {5, 5, 5, 5, {{5, 5}}},
        {2, 5, 2, 2, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
        {0, 0, -2, -2, {{0, 0}, {-1, -1}, {-2, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        Array<Vector> points;
        RasterLine(points, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Pixels(points), c.pixels);
    }
}

TEST_F(PixelGridTest, PhysicsIDIsReflectedAsANumberAndItsArrayByName)
{
    MetaData* type = GetMetaData<PhysicsID>();
    EXPECT_EQ(type->Name(), String::FromLiteral("PhysicsID"));
    EXPECT_EQ(MetaData::FindByName(StringRange("Array<PhysicsID>")), GetMetaData<Array<PhysicsID>>());
    PhysicsID id(5);
    EXPECT_EQ(type->GetComponent<MetaNumber>()->ToDouble(&id), 5.0);
    type->GetComponent<MetaNumber>()->FromDouble(&id, 64.0);
    EXPECT_EQ(id, PhysicsID(64));

    StringBuilder builder;
    type->GetComponent<MetaSpecialStringize>()->ToString(&id, builder);
    StringRange cursor("32768");
    type->GetComponent<MetaSpecialStringize>()->FromString(&id, cursor);
    EXPECT_EQ(id, PhysicsID(32768));
    EXPECT_EQ(m_errors.Count(), 0u);
}

} // namespace PixelGridTestCases
