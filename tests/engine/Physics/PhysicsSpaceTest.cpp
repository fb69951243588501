#include "PhysicsTestSupport.h"

#include "GameObject/Children.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "Physics/Physics.h"

#include <gtest/gtest.h>

using namespace Orlavane;
using MathTest::VectorNear;

TEST_F(PhysicsTest, SpacesStepInFixedSubStepsTakenFromTheirAccumulator)
{
    WritePrototype("Arena", "    ObjectSpace = { },\n    PhysicsSpace = { },");
    StartPhysics();
    struct Frame {
        float dt;
        int subSteps;
        float kept;
    };
    // Each run on a fresh space. The test is strict: exactly one sub-step's time waits for the
    // next frame.
    const std::vector<std::vector<Frame>> runs = {
        {{0.016f, 0, 0.016f}, {0.016f, 1, 0.016f}, {0.016f, 2, 0.016f}},
        {{0.05f, 3, 0.002f}, {0.0f, 3, 0.002f}, {0.1f, 9, 0.006f}},
    };
    for (const std::vector<Frame>& run : runs) {
        GameObject* arena = Create("Arena", nullptr, "");
        PhysicsSpace* space = PhysicsSpace::Find(arena);
        RigidBody* body = Body(Create("Mover", arena, ""));
        for (const Frame& frame : run) {
            SCOPED_TRACE(frame.dt);
            space->Step(frame.dt);
            EXPECT_NEAR(space->GetAccumulator(), frame.kept, 1e-6f);
            EXPECT_NEAR(body->GetVelocity().z, -1.52f * static_cast<float>(frame.subSteps), 1e-4f);
        }
    }
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, GravityStopsAtTheFallSpeedLimitAndStaticOrDisabledBodiesDoNotFall)
{
    StartPhysics();
    RigidBody* falling = Body(Spawn("Mover", Point(0, 0, 0)));
    GameObject* sliding =
        SpawnNew("    Transform = { },\n    RigidBody = { density = 0, velocity = ( 1, 0, 0, 0 ), },\n"
                 "    ColliderSphere = { radius = 1, },",
            Point(100, 0, 0));
    GameObject* parked = SpawnNew(
        "    Transform = { },\n    RigidBody = { enabled = false, velocity = ( 0, 3, 0, 0 ), },", Point(0, 100, 0));
    ASSERT_EQ(Body(sliding)->GetInverseMass(), 0.0f);

    float previous = 0.0f;
    for (int step = 1; step <= 90; ++step) {
        SubStep();
        float z = falling->GetVelocity().z;
        if (step <= 86)
            EXPECT_NEAR(z, previous - 1.52f, 1e-3f) << step;
        else
            EXPECT_EQ(z, previous) << step;
        previous = z;
        EXPECT_TRUE(VectorNear(PositionOf(sliding), Point(100.0f + 0.016f * static_cast<float>(step), 0, 0), 1e-3f))
            << step;
    }
    EXPECT_NEAR(previous, -130.72f, 1e-3f);
    EXPECT_TRUE(VectorNear(Body(sliding)->GetVelocity(), Vector(1, 0, 0, 0)));
    EXPECT_TRUE(VectorNear(PositionOf(parked), Point(0, 100, 0)));
    EXPECT_TRUE(VectorNear(Body(parked)->GetVelocity(), Vector(0, 3, 0, 0)));

    // Enabled again, it resumes with the velocity it kept.
    Body(parked)->SetEnabled(true);
    SubStep();
    EXPECT_TRUE(VectorNear(Body(parked)->GetVelocity(), Vector(0, 3, -1.52f, 0)));
    EXPECT_TRUE(VectorNear(PositionOf(parked), Point(0, 100.048f, -0.02432f)));
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, AttachedChildrenFollowTheirBodyInEverySubStep)
{
    WritePrototype("Rider", "    Transform = { },");
    WritePrototype("Cart",
        "    Transform = { },\n    RigidBody = { velocity = ( 0, 10, 0, 0 ), },\n"
        "    Children = { instances = [ { protoBase = Rider, name = rider, Transform = { position = ( 0, 0, 2, 1 ), }, }, ], },");
    StartPhysics();
    GameObject* cart = Spawn("Cart", Point(1, 0, 0));
    GameObject* rider = cart->Get<Children>()->FindChild(StringRange("rider"));
    ASSERT_NE(rider, nullptr);

    std::vector<float> seen;
    for (int step = 1; step <= 3; ++step) {
        SubStep();
        seen.push_back(PositionOf(rider).y);
        EXPECT_TRUE(VectorNear(PositionOf(rider), PositionOf(cart) + Vector(0, 0, 2, 0), 1e-5f));
    }
    EXPECT_NEAR(seen[0], 0.16f, 1e-5f);
    EXPECT_NEAR(seen[2], 0.48f, 1e-5f);
    m_physics->Step(0.05f);
    EXPECT_TRUE(VectorNear(PositionOf(rider), PositionOf(cart) + Vector(0, 0, 2, 0), 1e-5f));
    EXPECT_NEAR(PositionOf(rider).y, 0.96f, 1e-4f);
}

TEST_F(PhysicsTest, ThePhysicsSystemStepsEverySpaceByItsOwnClock)
{
    WritePrototype("Clockless", "    ObjectSpace = { },\n    PhysicsSpace = { },");
    StartPhysics();
    Physics* physics = GetSystem<Physics>();
    ASSERT_NE(physics, nullptr);
    GameObject* other = Create("Clockless", nullptr, "Other");
    ASSERT_EQ(physics->GetSpaces().Size(), 2u);
    EXPECT_EQ(physics->GetSpaces()[0], m_physics);

    GameObject* here = Spawn("Mover", Point(0, 0, 0));
    GameObject* there = Create("Mover", other, "");
    m_space->Get<TimeSpace>()->m_step = 0.05f;
    physics->Update();
    EXPECT_NEAR(Body(here)->GetVelocity().z, -4.56f, 1e-4f);
    // Without a clock the space steps by 0: nothing moves, nothing breaks.
    EXPECT_EQ(Body(there)->GetVelocity().z, 0.0f);
    EXPECT_EQ(PhysicsSpace::Find(other)->GetAccumulator(), 0.0f);

    // A destroyed space leaves the system.
    DestroyNow({other});
    ASSERT_EQ(physics->GetSpaces().Size(), 1u);
    EXPECT_EQ(physics->GetSpaces()[0], m_physics);
    physics->Update();
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, APausedSpaceStillDrawsItsShapesAndKeepsItsContacts)
{
    StartPhysics();
    GameObject* ball = Spawn("Ball", Point(0, 0, 1.9f));
    Spawn("Block", Point(0, 0, 0));
    SubStep();
    ASSERT_EQ(Body(ball)->GetContacts().Size(), 1u);
    const CollisionPair* pair = Body(ball)->GetContacts()[0].pair;

    ShownDebugDrawing shown;
    m_physics->Step(0.0f);
    ASSERT_EQ(Body(ball)->GetContacts().Size(), 1u);
    EXPECT_EQ(Body(ball)->GetContacts()[0].pair, pair);
    // The ball's sphere, then the block's box; the ball's velocity is zero, so it has no arrow.
    const Array<Debug::AttribData*>& queue = Debug::QueuedPrimitives();
    ASSERT_EQ(queue.Size(), 2u);
    EXPECT_NE(dynamic_cast<Debug::SphereType*>(queue[0]), nullptr);
    EXPECT_NE(dynamic_cast<Debug::BoxType*>(queue[1]), nullptr);

    // The next real step starts a new frame's contacts.
    SubStep();
    EXPECT_EQ(Body(ball)->GetContacts().Size(), 1u);
    EXPECT_NE(m_physics->GetAccumulator(), 0.0f);
}
