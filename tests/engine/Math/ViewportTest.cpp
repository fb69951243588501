#include "Math/Viewport.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

using namespace Orlavane;
using MathTest::kPi;
using MathTest::Translation;
using MathTest::VectorNear;

namespace {

// A camera standing at (3, -8, 2) with +Z up, turned to look along +Y: its backward row is -Y.
Matrix CameraWorld()
{
    const Matrix stand = Matrix::RotationAxis(Vector(1, 0, 0, 0), kPi / 2); // -Z (forward) becomes +Y
    return stand * Translation(3.0f, -8.0f, 2.0f);
}

// The forward mapping: world point through world, view and projection, divided by w, then onto the viewport.
Vector Project(
    const Vector& point, const Viewport& viewport, const Matrix& projection, const Matrix& view, const Matrix& world)
{
    const Vector clip = point * (world * view * projection);
    const Vector device = clip / clip.w;
    return Vector(viewport.x + (device.x + 1.0f) * 0.5f * viewport.width,
        viewport.y + (1.0f - device.y) * 0.5f * viewport.height,
        viewport.minDepth + device.z * (viewport.maxDepth - viewport.minDepth), 1.0f);
}

}

TEST(Viewport, UnprojectReturnsTheProjectedPoint)
{
    const Matrix view = Matrix::Inverse(CameraWorld());
    const Matrix projection = Matrix::PerspectiveFovRH(kPi / 3.0f, 1280.0f / 720.0f, 0.5f, 1000.0f);
    const Viewport unit;
    const Viewport pixels{0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 1.0f};
    const Viewport offset{100.0f, 50.0f, 640.0f, 360.0f, 0.25f, 0.75f};
    const Matrix model = Matrix::RotationAxis(Vector(0, 0, 1, 0), 0.3f) * Translation(1, 1, 0);

    const Vector points[] = {Vector(3, 0, 2, 1), Vector(4, 5, 3, 1), Vector(-2, 30, -4, 1), Vector(3.2f, 100, 2.1f, 1)};
    for (const Viewport& viewport : {unit, pixels, offset}) {
        for (const Matrix& world : {Matrix::Identity(), model}) {
            for (const Vector& point : points) {
                const Vector screen = Project(point, viewport, projection, view, world);
                Vector back;
                ASSERT_TRUE(viewport.Unproject(back, screen, projection, view, world));
                EXPECT_TRUE(VectorNear(back, point, 2e-3f)) << viewport.width << " " << point.y;
            }
        }
    }
}

TEST(Viewport, UnitViewportCentreIsStraightAheadOnTheNearPlane)
{
    const Matrix world = CameraWorld();
    const Matrix view = Matrix::Inverse(world);
    const Matrix projection = Matrix::PerspectiveFovRH(kPi / 3.0f, 4.0f / 3.0f, 0.5f, 1000.0f);
    const Viewport unit;

    Vector centre;
    ASSERT_TRUE(unit.Unproject(centre, Vector(0.5f, 0.5f, 0.0f, 0.0f), projection, view, Matrix::Identity()));
    EXPECT_TRUE(VectorNear(centre, Vector(3.0f, -8.0f + 0.5f, 2.0f, 1.0f), 1e-4f));

    // The top-left corner lies up and to the left of the line of sight, on the far plane at depth 1.
    Vector corner;
    ASSERT_TRUE(unit.Unproject(corner, Vector(0.0f, 0.0f, 1.0f, 0.0f), projection, view, Matrix::Identity()));
    const float halfHeight = 1000.0f * std::tan(kPi / 6.0f);
    EXPECT_TRUE(
        VectorNear(corner, Vector(3.0f - halfHeight * 4.0f / 3.0f, -8.0f + 1000.0f, 2.0f + halfHeight, 1.0f), 0.1f));
}

TEST(Viewport, UnprojectFailsWithoutTouchingTheOutput)
{
    const Viewport unit;
    const Matrix projection = Matrix::PerspectiveFovRH(kPi / 3.0f, 1.0f, 0.5f, 100.0f);
    const Vector kept(9, 9, 9, 9);

    Vector out = kept;
    EXPECT_FALSE(unit.Unproject(out, Vector(0.5f, 0.5f, 0.5f, 0), Matrix(), Matrix::Identity(), Matrix::Identity()));
    EXPECT_EQ(out, kept);
    EXPECT_FALSE(
        unit.Unproject(out, Vector(0.5f, 0.5f, 0.5f, 0), projection, Matrix::Scale(1, 0, 1), Matrix::Identity()));
    EXPECT_EQ(out, kept);

    // A matrix that swaps z and w sends the centre at depth 0 to infinity.
    const Matrix swapZW(Vector(1, 0, 0, 0), Vector(0, 1, 0, 0), Vector(0, 0, 0, 1), Vector(0, 0, 1, 0));
    EXPECT_FALSE(unit.Unproject(out, Vector(0.5f, 0.5f, 0.0f, 0), swapZW, Matrix::Identity(), Matrix::Identity()));
    EXPECT_EQ(out, kept);
}
