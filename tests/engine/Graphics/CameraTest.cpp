// Cameras: the projection over the renderer's viewport, the view arithmetic game code uses, and
// which camera of a space draws it.
#include "GraphicsSystemTestSupport.h"

#include "GameObject/Transform.h"
#include "Graphics/Camera.h"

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
