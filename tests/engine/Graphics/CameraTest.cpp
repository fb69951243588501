// Cameras: the projection over the renderer's viewport, the view arithmetic game code uses, which
// camera of a space draws it, and the points the projected objects hide from it.
#include "GraphicsSystemTestSupport.h"

#include "GameObject/Transform.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Camera.h"
#include "Graphics/PointLight.h"

#include <cmath>

using namespace Orlavane;

namespace {

class CameraTest : public GraphicsSystemTest {
protected:
    CameraTest() { WritePrototype("Lead", "    Transform = { },\n    Camera = { priority = true, },"); }

    GameObject* Place(const char* prototype, const char* name) { return Create(prototype, Find("MainSpace"), name); }
    GraphicsSpace* Space() { return Find("MainSpace")->Get<GraphicsSpace>(); }
};

// Looking along +Y from (1, 2, 3), +Z up.
const Matrix LookingNorth(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1));

}

TEST_F(CameraTest, ACameraJoiningA1280By720ViewportProjectsAt60Degrees)
{
    StartGraphics();
    Camera* camera = AddCamera()->Get<Camera>();
    EXPECT_EQ(camera->GetViewportWidth(), 1280);
    EXPECT_EQ(camera->GetViewportHeight(), 720);
    const Matrix& p = camera->GetProjection();
    EXPECT_NEAR(p.m_0.x, 0.9742786f, 1e-6f);
    EXPECT_NEAR(p.m_1.y, 1.7320508f, 1e-6f);
    EXPECT_NEAR(p.m_2.z, -1.0005003f, 1e-6f);
    EXPECT_EQ(p.m_2.w, -1.0f);
    EXPECT_NEAR(p.m_3.z, -0.5002501f, 1e-6f);
    EXPECT_EQ(p.m_3.w, 0.0f);

    // A resolution change fits every camera's viewport to the back buffer again.
    Send("ResolutionChange", IVector2(1600, 1200));
    EXPECT_EQ(camera->GetViewportWidth(), 1600);
    EXPECT_EQ(camera->GetViewportHeight(), 900);
    EXPECT_NEAR(camera->GetProjection().m_0.x, 1.7320508f / (1600.0f / 900.0f), 1e-6f);
}

TEST_F(CameraTest, ProjectAndUnprojectMeetStraightAheadAndAtTheCorners)
{
    StartGraphics();
    GameObject* eye = AddCamera();
    eye->Get<Transform>()->Set(Vector(1, 2, 3, 1), LookingNorth, Vector(1, 1, 1, 0));
    Camera* camera = eye->Get<Camera>();
    EXPECT_EQ(camera->GetPosition(), Vector(1, 2, 3, 1));

    Vector ahead = camera->Project(camera->GetPosition() - camera->GetBackward());
    EXPECT_NEAR(ahead.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-6f);

    // The middle of the screen at depth 0 is the near plane straight ahead.
    Vector near = camera->Unproject(Vector(0.5f, 0.5f, 0.0f, 0.0f));
    EXPECT_NEAR(near.x, 1.0f, 1e-4f);
    EXPECT_NEAR(near.y, 2.5f, 1e-4f);
    EXPECT_NEAR(near.z, 3.0f, 1e-4f);
    EXPECT_EQ(near.w, 1.0f);
    // The top-left corner projects back to (-1, 1).
    Vector corner = camera->Project(camera->Unproject(Vector(0.0f, 0.0f, 0.5f, 0.0f)));
    EXPECT_NEAR(corner.x, -1.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-4f);

    // The offset moves the eye, not the object.
    camera->m_offset = Vector(0, 0, 1, 0);
    EXPECT_EQ(camera->GetPosition(), Vector(1, 2, 4, 1));
    EXPECT_NEAR(camera->Project(Vector(1, 10, 4, 1)).y, 0.0f, 1e-6f);
}

// Looking at a point builds an orthonormal rotation around +Z; an up vector along the view
// direction gives no right vector, and the rotation stays as it was.
TEST_F(CameraTest, LookAtBuildsTheRotationAndKeepsItForAnUpAlongTheView)
{
    StartGraphics();
    GameObject* eye = AddCamera();
    Camera* camera = eye->Get<Camera>();
    Transform* transform = eye->Get<Transform>();
    camera->LookAt(Vector(0, 10, 0, 1), Vector(0, 0, 1, 0));
    const Matrix north = transform->GetRotation();
    EXPECT_EQ(north.m_0, Vector(1, 0, 0, 0));
    EXPECT_EQ(north.m_1, Vector(0, 0, 1, 0));
    EXPECT_EQ(north.m_2, Vector(0, -1, 0, 0));

    camera->LookAt(Vector(0, 0, 10, 1), Vector(0, 0, 1, 0));
    EXPECT_EQ(transform->GetRotation(), north);
    camera->LookInDirection(Vector(0, 0, 0, 0), Vector(0, 0, 1, 0));
    EXPECT_EQ(transform->GetRotation(), north);
    camera->OrthonormalizeWithUp(Vector(0, 2, 0, 0));
    EXPECT_EQ(transform->GetRotation(), north);

    // A target above with the old up (0, 1, 0): right (-1, 0, 0), up (0, 1, 0), looking up.
    camera->LookAt(Vector(0, 0, 10, 1), Vector(0, 1, 0, 0));
    const Matrix up = transform->GetRotation();
    EXPECT_EQ(up.m_0, Vector(-1, 0, 0, 0));
    EXPECT_EQ(up.m_2, Vector(0, 0, -1, 0));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A camera or a light made outside any space (a tool, a benchmark) has no renderer to join: it is
// made and destroyed without a report.
TEST_F(CameraTest, ACameraOrLightOutsideAnySpaceJoinsNoRendererAndReportsNothing)
{
    WritePrototype("Lamp", "    Transform = { },\n    PointLight = { },");
    StartGraphics();
    for (const char* prototype : {"Lead", "Lamp"}) {
        GameObject* loose = Create(prototype, nullptr, "Loose");
        ASSERT_NE(loose, nullptr) << prototype;
        m_engine->GetObjectManager()->Destroy(loose->GetHandle());
        m_engine->GetObjectManager()->Update();
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(CameraTest, TheSpaceDrawsThroughTheFirstOrThePriorityCamera)
{
    StartGraphics();
    GraphicsSpace* space = Space();
    EXPECT_EQ(space->m_activeCamera, nullptr);
    Camera* first = Place("Eye", "First")->Get<Camera>();
    Camera* second = Place("Eye", "Second")->Get<Camera>();
    EXPECT_EQ(space->m_activeCamera, first);
    GameObject* lead = Place("Lead", "Lead");
    EXPECT_EQ(space->m_activeCamera, lead->Get<Camera>());
    EXPECT_EQ(space->m_cameras.Size(), 3u);

    // Any camera leaving makes the first one left active; its place goes to the last one.
    m_engine->GetObjectManager()->Destroy(Find("First")->GetHandle());
    m_engine->GetObjectManager()->Update();
    ASSERT_EQ(space->m_cameras.Size(), 2u);
    EXPECT_EQ(space->m_cameras[0], lead->Get<Camera>());
    EXPECT_EQ(space->m_activeCamera, lead->Get<Camera>());
    EXPECT_EQ(second->m_listIndex, 1);
    m_engine->GetObjectManager()->Destroy(Find("Lead")->GetHandle());
    m_engine->GetObjectManager()->Destroy(Find("Second")->GetHandle());
    m_engine->GetObjectManager()->Update();
    EXPECT_EQ(space->m_activeCamera, nullptr);
}

// A viewport without height keeps the projection it had.
TEST_F(CameraTest, AViewportWithoutHeightKeepsTheProjection)
{
    StartGraphics();
    Camera* camera = AddCamera()->Get<Camera>();
    const Matrix before = camera->GetProjection();
    camera->SetViewportSize(1280, 0);
    camera->BuildProjection();
    EXPECT_EQ(camera->GetProjection(), before);
    EXPECT_TRUE(std::isfinite(camera->GetProjection().m_0.x));
}

// From the origin looking down -Z: walls are projected unit cubes. The ray runs on past the point,
// so a wall behind the point hides it only when the point lies past the wall's near face.
TEST_F(CameraTest, APointIsHiddenByTheProjectedObjectsTheRayMeetsBeforeIt)
{
    WritePrototype("Wall", "    Transform = { },\n    Projected = { id = 1, meshFile = \"Cube.obj\", },");
    WritePrototype("Shadow", "    Transform = { },\n    RenderComponent = { meshFile = \"Cube.obj\", },");
    WritePrototype("Avatar", "    Transform = { },\n    ProjectedPlayer = { },");
    // The avatar is one of the game-play components, which update with their system.
    WriteSystems("Graphics, Gameplay");
    WriteSystem("Gameplay", "");
    StartGraphics();
    Camera* camera = AddCamera()->Get<Camera>();
    auto wall = [this](const char* prototype, const char* name, float z) {
        GameObject* object = Place(prototype, name);
        object->Get<Transform>()->SetPosition(Vector(0, 0, z, 1));
        return object;
    };
    GameObject* far = wall("Wall", "Far", -20.0f);
    // Drawn but not projected: never in the way.
    wall("Shadow", "Shadow", -8.0f);

    const struct {
        const char* name;
        float z;
        bool hidden;
    } alone[] = {
        {"before the wall", -10.0f, false},
        {"on its near face", -19.5f, false},
        {"just within the margin", -19.505f, false},
        {"past the margin", -19.52f, true},
        {"behind the wall", -25.0f, true},
        {"beside the wall", 0.0f, false},
    };
    for (const auto& c : alone) {
        const Vector point = c.z == 0.0f ? Vector(5, 0, -25, 1) : Vector(0, 0, c.z, 1);
        EXPECT_EQ(camera->IsPointOccluded(point), c.hidden) << c.name;
    }
    // A point at the eye has no direction to look along.
    EXPECT_FALSE(camera->IsPointOccluded(camera->GetPosition()));

    // The goal is never in the way.
    GameObject* goal = wall("Wall", "Goal", -15.0f);
    EXPECT_TRUE(camera->IsPointOccluded(Vector(0, 0, -25, 1)));
    EXPECT_FALSE(camera->IsPointOccluded(Vector(0, 0, -17, 1)));

    // With the avatar standing on the far wall, any other projected object the ray meets first
    // hides the point, however near; the far wall itself still needs the point behind its face.
    goal->Get<Transform>()->SetPosition(Vector(-50, 0, 0, 1));
    GameObject* avatar = Place("Avatar", "ProjectedPlayer");
    avatar->Get<ProjectedPlayer>()->m_current.m_surface = far->GetHandle();
    GameObject* near = wall("Wall", "Near", -12.0f);
    EXPECT_TRUE(camera->IsPointOccluded(Vector(0, 0, -5, 1)));
    near->Get<Transform>()->SetPosition(Vector(50, 0, 0, 1));
    EXPECT_FALSE(camera->IsPointOccluded(Vector(0, 0, -19.5f, 1)));
    EXPECT_TRUE(camera->IsPointOccluded(Vector(0, 0, -19.6f, 1)));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
