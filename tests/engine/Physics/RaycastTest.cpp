#include "PhysicsTestSupport.h"

#include "Gameplay/Projected/Projected.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/RenderComponent.h"
#include "Physics/Raycast.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Orlavane;
using MathTest::VectorNear;

namespace {

// A unit cube around the origin, each face turning counter-clockwise seen from outside.
const char* const CubeObj = "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                            "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                            "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 3 4 8 7\nf 4 1 5 8\nf 2 3 7 6\n";
// One face of a 45° ramp, its front towards (1, 1, 0).
const char* const RampObj = "v 1 -1 -1\nv -1 1 -1\nv 0 0 1\nf 1 2 3\n";

const Vector Up(0, 1, 0, 0);

class RaycastTest : public PhysicsTest {
protected:
    void StartWithMeshes()
    {
        TestSupport::WriteWholeFile(
            m_dir / "Resources/Extensions.ext", "Extensions = {\n  .trr = TrrResource,\n  .obj = Mesh,\n}\n");
        Write("cube.obj", CubeObj);
        Write("ramp.obj", RampObj);
        WritePrototype("Shape", "    Transform = { },\n    RenderComponent = { },");
        WritePrototype("Marker", "    Transform = { },");
        StartPhysics();
    }

    // An object drawing mesh (a file of the pack) at position.
    GameObject* Shaped(const char* mesh, const Vector& position)
    {
        GameObject* object = Spawn("Shape", position);
        object->Get<RenderComponent>()->SetMesh(m_engine->GetResourceManager()->GetResource<Mesh>(StringRange(mesh)));
        return object;
    }

    GameObject* ProjectedMarker(u16 id, const Vector& position, const char* meshFile = "")
    {
        std::string components = "    Transform = { },\n    Projected = { id = " + std::to_string(id)
            + ", meshFile = \"" + meshFile + "\", },";
        return SpawnNew(components, position);
    }

    // Casts along +Y with the eye at the origin of the ray.
    bool CastUp(const Vector& origin, RaycastHit& hit, const RaycastOptions& options = RaycastOptions())
    {
        return Raycast(origin, Up, origin, hit, options);
    }
};

}

TEST_F(RaycastTest, MeshesAreHitOnTheFacesTurnedToTheEye)
{
    StartWithMeshes();
    GameObject* cube = Shaped("cube.obj", Point(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(CastUp(Point(0, -5, 0), hit));
    EXPECT_EQ(hit.object, cube);
    EXPECT_TRUE(VectorNear(hit.point, Point(0, -0.5f, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(hit.normal, Vector(0, -1, 0, 0), 1e-5f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    // From inside every face ahead turns its back.
    RaycastHit inside;
    EXPECT_FALSE(CastUp(Point(0, 0, 0), inside));
    // With the eye above, the near face turns away and the far one is reported.
    ASSERT_TRUE(Raycast(Point(0, -5, 0), Up, Point(0, 10, 0), hit, RaycastOptions()));
    EXPECT_TRUE(VectorNear(hit.point, Point(0, 0.5f, 0), 1e-5f));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);

    // Of two meshes on the ray the nearer one wins, whatever their order in the space.
    GameObject* nearer = Shaped("cube.obj", Point(0, -3, 0));
    ASSERT_TRUE(CastUp(Point(0, -5, 0), hit));
    EXPECT_EQ(hit.object, nearer);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    EXPECT_EQ(Reports(), "");
}

TEST_F(RaycastTest, NormalsStayAtRightAnglesToFacesUnderAScalePerAxis)
{
    StartWithMeshes();
    GameObject* ramp = Shaped("ramp.obj", Point(0, 0, 0));
    Place(ramp)->SetScale(Vector(4, 1, 1, 0));
    RaycastHit hit;
    ASSERT_TRUE(Raycast(Point(0, 5, 0), Vector(0, -1, 0, 0), Point(0, 5, 0), hit, RaycastOptions()));
    EXPECT_TRUE(VectorNear(hit.point, Point(0, 0, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(hit.normal, Vector(0.2425356f, 0.9701425f, 0, 0), 1e-5f));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
}

TEST_F(RaycastTest, ObjectsWithoutAMeshAreSpheresOfTheirColliderRadiusOrOne)
{
    StartWithMeshes();
    GameObject* marker = Spawn("Marker", Point(0, 10, 0));
    RaycastHit hit;
    ASSERT_TRUE(CastUp(Point(0, 0, 0), hit));
    EXPECT_EQ(hit.object, marker);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(hit.point, Point(0, 9, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(hit.normal, Vector(0, -1, 0, 0), 1e-5f));

    // The collider's radius, unscaled; from inside, the exit point.
    GameObject* boulder = SpawnNew("    Transform = { },\n    ColliderSphere = { radius = 2, },", Point(0, 30, 0));
    Place(boulder)->SetScale(Vector(5, 5, 5, 0));
    ASSERT_TRUE(CastUp(Point(0, 29, 0), hit));
    EXPECT_EQ(hit.object, boulder);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(hit.normal, Vector(0, 1, 0, 0), 1e-5f));
}

TEST_F(RaycastTest, OptionsChooseWhichObjectsTakePart)
{
    StartWithMeshes();
    // Along +Y from -20: a solid projected object, a moving projected one, a plain one.
    GameObject* solid = ProjectedMarker(PhysicsID::Solid, Point(0, 0, 0));
    GameObject* moving = ProjectedMarker(PhysicsID::Moving, Point(0, 5, 0));
    GameObject* plain = Spawn("Marker", Point(0, 10, 0));
    struct Case {
        const char* name;
        RaycastOptions options;
        GameObject* expected;
        float distance;
    };
    auto options = [](std::initializer_list<GameObject*> ignore, bool projectedOnly, bool skipSolid, bool noSpheres) {
        RaycastOptions made;
        for (GameObject* object : ignore)
            made.ignore.PushBack(object);
        made.projectedOnly = projectedOnly;
        made.skipSolidProjected = skipSolid;
        made.noSphereFallback = noSpheres;
        return made;
    };
    const Case cases[] = {
        {"nothing left out", options({}, false, false, false), solid, 19},
        {"ignored", options({solid}, false, false, false), moving, 24},
        {"all ignored", options({solid, moving, plain}, false, false, false), nullptr, 0},
        {"projected only", options({solid, moving}, true, false, false), nullptr, 0},
        {"solid skipped, moving kept", options({}, false, true, false), moving, 24},
        {"plain objects are never solid", options({moving}, false, true, false), plain, 29},
        {"no spheres", options({}, false, false, true), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        EXPECT_EQ(CastUp(Point(0, -20, 0), hit, c.options), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(hit.object, c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        }
    }
    EXPECT_EQ(Reports(), "");
}

TEST_F(RaycastTest, AProjectedObjectsOwnMeshIsUsedWhenAskedFor)
{
    StartWithMeshes();
    ProjectedMarker(PhysicsID::Moving, Point(0, 0, 0), "cube.obj");
    RaycastHit hit;
    RaycastOptions options;
    ASSERT_TRUE(CastUp(Point(0, -5, 0), hit, options));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    options.useProjectedMesh = true;
    ASSERT_TRUE(CastUp(Point(0, -5, 0), hit, options));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_EQ(Reports(), "");
}

TEST_F(RaycastTest, MissesLeaveTheHitAloneButItsDistance)
{
    StartWithMeshes();
    GameObject* flat = Shaped("cube.obj", Point(0, 0, 0));
    Place(flat)->SetScale(Vector(0, 0, 0, 0));
    Spawn("Marker", Point(10, 10, 0));
    struct Case {
        const char* name;
        Vector origin;
        Vector direction;
    };
    const Case cases[] = {
        // The flattened cube has no inverse and is skipped; the marker is off the ray.
        {"flattened mesh", Point(0, -5, 0), Up},
        {"no direction", Point(10, 5, 0), Vector(0, 0, 0, 0)},
        {"pointing away", Point(10, 5, 0), Vector(0, -1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        hit.point = Point(7, 7, 7);
        hit.normal = Vector(1, 0, 0, 0);
        hit.object = m_space;
        EXPECT_FALSE(Raycast(c.origin, c.direction, c.origin, hit, RaycastOptions()));
        EXPECT_EQ(hit.distance, std::numeric_limits<float>::infinity());
        EXPECT_TRUE(VectorNear(hit.point, Point(7, 7, 7), 0.0f));
        EXPECT_TRUE(VectorNear(hit.normal, Vector(1, 0, 0, 0), 0.0f));
        EXPECT_EQ(hit.object, m_space);
    }

    // Without "MainSpace" nothing is there to hit.
    DestroyNow({m_space});
    RaycastHit hit;
    EXPECT_FALSE(CastUp(Point(10, 5, 0), hit));
    EXPECT_EQ(hit.distance, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Reports(), "");
}

TEST_F(RaycastTest, ArgumentsThatAreNotPointsOrVectorsAreReportedAndTheCastStillRuns)
{
    StartWithMeshes();
    Spawn("Marker", Point(0, 10, 0));
    struct Case {
        Vector origin;
        Vector direction;
        Vector eye;
        const char* report;
    };
    const Case cases[] = {
        {Vector(0, 0, 0, 0), Up, Point(0, 0, 0), "wtf ray isn't a point"},
        {Point(0, 0, 0), Vector(0, 1, 0, 1), Point(0, 0, 0), "wtf dir isn't a vector"},
        {Point(0, 0, 0), Up, Vector(0, 0, 0, 0), "wtf eye isn't a point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        m_errors.Clear();
        RaycastHit hit;
        EXPECT_TRUE(Raycast(c.origin, c.direction, c.eye, hit, RaycastOptions()));
        EXPECT_EQ(m_errors.Count(), 1u);
        EXPECT_EQ(m_errors.Count(c.report), 1u);
    }
}

TEST(RayPrimitives, SpheresAndTrianglesMeetRaysWhereTheGeometrySays)
{
    const Vector centre(0, 0, 0, 1);
    struct SphereCase {
        const char* name;
        Vector origin;
        Vector direction;
        bool hits;
        float t;
    };
    const SphereCase spheres[] = {
        {"from outside", Point(-3, 0, 0), Vector(1, 0, 0, 0), true, 2},
        {"from inside: the exit", Point(0.5f, 0, 0), Vector(1, 0, 0, 0), true, 0.5f},
        {"behind", Point(3, 0, 0), Vector(1, 0, 0, 0), false, 0},
        {"tangent from the surface", Point(1, 0, 0), Vector(0, 1, 0, 0), true, 0},
        {"leaving the surface", Point(1, 0, 0), Vector(1, 0, 0, 0), true, 0},
        {"entering from the surface", Point(1, 0, 0), Vector(-1, 0, 0, 0), true, 0},
        {"no direction", Point(-3, 0, 0), Vector(0, 0, 0, 0), false, 0},
    };
    for (const SphereCase& c : spheres) {
        SCOPED_TRACE(c.name);
        RayHit hit;
        ASSERT_EQ(RaySphere(&hit, centre, c.origin, 1.0f, c.direction), c.hits);
        if (c.hits) {
            EXPECT_EQ(hit.t, c.t);
            EXPECT_NEAR(Length3(hit.normal), 1.0f, 1e-6f);
        }
    }
    // The line meets the sphere even where the ray itself does not.
    EXPECT_TRUE(RaySphere(nullptr, centre, Point(3, 0, 0), 1.0f, Vector(1, 0, 0, 0)));

    const Vector a = Point(0, 0, 0);
    const Vector b = Point(1, 0, 0);
    const Vector c = Point(0, 1, 0);
    struct TriangleCase {
        const char* name;
        Vector b;
        Vector origin;
        Vector direction;
        bool hits;
    };
    const TriangleCase triangles[] = {
        {"through it", b, Point(0.25f, 0.25f, 1), Vector(0, 0, -1, 0), true},
        {"beside it", b, Point(0.75f, 0.75f, 1), Vector(0, 0, -1, 0), false},
        {"behind the origin", b, Point(0.25f, 0.25f, -1), Vector(0, 0, -1, 0), false},
        {"parallel within 0.0001", b, Point(0.25f, 0.25f, 1), Vector(1, 0, 0.00005f, 0), false},
        {"degenerate", Point(0, 2, 0), Point(0.25f, 0.25f, 1), Vector(0, 0, -1, 0), false},
    };
    for (const TriangleCase& t : triangles) {
        SCOPED_TRACE(t.name);
        RayHit hit;
        EXPECT_EQ(RayTriangle(a, t.b, c, hit, t.origin, t.direction), t.hits);
    }
}
