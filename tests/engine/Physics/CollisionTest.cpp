#include "PhysicsTestSupport.h"

#include "GameObject/GameObjectManager.h"
#include "Physics/Collider.h"
#include "Physics/CollisionDetectionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Orlavane;
using MathTest::VectorNear;

namespace {

const float Root3 = std::sqrt(3.0f);

}

TEST_F(PhysicsTest, ASphereFallingOnAStaticBoxIsStoppedPushedOutAndBothAreTold)
{
    StartPhysics();
    GameObject* ball = Spawn("Ball", Point(0, 0, 1.9f));
    GameObject* block = Spawn("Block", Point(0, 0, 0));
    CollisionLog log;
    log.Hear(ball);
    log.Hear(block);

    ShownDebugDrawing shown;
    SubStep();
    // The AABB's test comes first (the larger type): point on its top face, normal towards the ball.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].receiver, block);
    EXPECT_EQ(log.entries[1].receiver, ball);
    EXPECT_EQ(log.entries[0].pair, log.entries[1].pair);
    const CollisionPair& seen = log.entries[0].seen;
    EXPECT_TRUE(VectorNear(seen.m_point, Point(0, 0, 1)));
    EXPECT_TRUE(VectorNear(seen.m_normal, Vector(0, 0, 1, 0)));
    EXPECT_NEAR(seen.m_depth, 0.12432f, 1e-5f);
    EXPECT_EQ(seen.m_first, Place(block));
    EXPECT_EQ(seen.m_second, Place(ball));
    EXPECT_EQ(seen.m_firstBody, nullptr);
    EXPECT_EQ(seen.m_secondBody, Body(ball));
    EXPECT_TRUE(seen.m_resolve);
    // Sent after the resolution: the ball has stopped and risen by 0.85 of the depth.
    EXPECT_TRUE(VectorNear(Body(ball)->GetVelocity(), Vector::s_zero, 1e-5f));
    EXPECT_NEAR(PositionOf(ball).z, 1.981352f, 1e-5f);

    // The contact's arrow, then the shapes: the ball (no velocity arrow at rest) and the block.
    const Array<Debug::AttribData*>& queue = Debug::QueuedPrimitives();
    ASSERT_EQ(queue.Size(), 3u);
    auto* arrow = dynamic_cast<Debug::LineType*>(queue[0]);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(VectorNear(arrow->m_position, Point(0, 0, 1)));
    EXPECT_TRUE(VectorNear(arrow->m_end, Point(0, 0, 2)));
    EXPECT_TRUE(arrow->m_arrowHead);
    EXPECT_TRUE(arrow->m_fade);
    EXPECT_EQ(arrow->m_color.ToARGB(), 0xFFFFFF00u);
    EXPECT_EQ(arrow->m_endColor.ToARGB(), 0xFFFFFF00u);
    EXPECT_NE(dynamic_cast<Debug::SphereType*>(queue[1]), nullptr);
    EXPECT_NE(dynamic_cast<Debug::BoxType*>(queue[2]), nullptr);
    for (const Debug::AttribData* shape : {queue[1], queue[2]}) {
        EXPECT_EQ(shape->m_color.ToARGB(), 0xFFFFFFFFu);
        EXPECT_FALSE(shape->m_arrowHead);
    }
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, MovingBodiesShowTheirVelocityAsABlueArrow)
{
    StartPhysics();
    GameObject* ball = Spawn("Ball", Point(0, 0, 0));
    Body(ball)->SetVelocity(Vector(2, 0, 1.52f, 0));
    ShownDebugDrawing shown;
    SubStep();
    const Array<Debug::AttribData*>& queue = Debug::QueuedPrimitives();
    ASSERT_EQ(queue.Size(), 2u);
    auto* arrow = dynamic_cast<Debug::LineType*>(queue[1]);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(VectorNear(arrow->m_position, Point(0.032f, 0, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(arrow->m_end, Point(2.032f, 0, 0), 1e-5f));
    EXPECT_TRUE(arrow->m_arrowHead);
    EXPECT_FALSE(arrow->m_fade);
    EXPECT_EQ(arrow->m_color.ToARGB(), 0xFF0080FFu);
    EXPECT_EQ(arrow->m_endColor.ToARGB(), 0xFF0080FFu);
}

TEST_F(PhysicsTest, NarrowPhaseTestsFindTheContactsOfEachPairOfShapes)
{
    StartPhysics();
    const Matrix eighthTurn = Matrix::RotationAxis(Vector::s_unitZ, std::numbers::pi_v<float> / 4);
    struct Case {
        const char* name;
        const char* first;
        Vector firstAt;
        const char* second;
        Vector secondAt;
        bool meets;
        Vector normal;
        float depth;
    };
    const Case cases[] = {
        // Radii scaled by the whole Scale vector: √3 each for (1, 1, 1, 0).
        {"spheres inside 2√3", "Boulder", Point(0, 0, 0), "Boulder", Point(3.4f, 0, 0), true, Vector(1, 0, 0, 0),
            2 * Root3 - 3.4f},
        {"spheres beyond 2√3", "Boulder", Point(0, 0, 0), "Boulder", Point(3.5f, 0, 0), false, Vector(), 0},
        {"sphere resting on a face", "Block", Point(0, 0, 0), "Boulder", Point(0, 0, 2), true, Vector(0, 0, 1, 0), 0},
        {"sphere off a corner", "Block", Point(0, 0, 0), "Boulder", Point(1.5f, 1.5f, 0), true,
            Vector(std::numbers::sqrt2_v<float> / 2, std::numbers::sqrt2_v<float> / 2, 0, 0),
            1 - std::numbers::sqrt2_v<float> / 2},
        // Inside: along the axis on which the centres are nearest, from the sphere's centre towards the
        // box's, with a negative depth.
        {"sphere centre inside", "Block", Point(0, 0, 0), "Boulder", Point(0.5f, 0.25f, 0.75f), true,
            Vector(0, -1, 0, 0), -0.25f},
        {"touching AABBs", "Block", Point(0, 0, 0), "Block", Point(2, 0, 0), true, Vector(1, 0, 0, 0), 0},
        {"AABBs apart", "Block", Point(0, 0, 0), "Block", Point(0, 2.01f, 0), false, Vector(), 0},
        // The first smallest overlap wins in the order +x, +y, +z, -x, -y, -z.
        {"AABBs tied", "Block", Point(0, 0, 0), "Block", Point(1, 1, 0), true, Vector(1, 0, 0, 0), 1},
        {"AABBs from below", "Block", Point(0, 0, 0), "Block", Point(0, 0, -1.5f), true, Vector(0, 0, -1, 0), 0.5f},
        {"box and AABB", "Turner", Point(0, 0, 0), "Block", Point(0.5f, 0, 0), false, Vector(), 0},
        {"box and box", "Turner", Point(0, 0, 0), "Turner", Point(0.5f, 0, 0), false, Vector(), 0},
        // The box is turned an eighth about Z: the sphere off its unturned corner lies beyond a face.
        {"turned box, sphere on its face", "Turner", Point(0, 0, 0), "Boulder", Point(1.3435f, 1.3435f, 0), true,
            Vector(std::numbers::sqrt2_v<float> / 2, std::numbers::sqrt2_v<float> / 2, 0, 0), 0.1f},
        {"turned box, sphere off its old corner", "Turner", Point(0, 0, 0), "Boulder", Point(1.5f, 1.5f, 0), false,
            Vector(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* first = Spawn(c.first, c.firstAt);
        GameObject* second = Spawn(c.second, c.secondAt);
        if (Collider::Find(first)->GetType() == ColliderType::c_box)
            Place(first)->SetRotation(eighthTurn);
        const Collider& x = *Collider::Find(first);
        const Collider& y = *Collider::Find(second);
        Contact contact;
        EXPECT_EQ(CollisionDetectionManager::TestFor(x.GetType(), y.GetType())(x, y, contact), c.meets);
        if (c.meets) {
            EXPECT_TRUE(VectorNear(contact.normal, c.normal, 1e-4f));
            EXPECT_NEAR(contact.depth, c.depth, 1e-4f);
        }
        DestroyNow({first, second});
    }
    EXPECT_EQ(Reports(), "");

    // Shapes without a test are reported on every call and never meet.
    Contact contact;
    GameObject* boulder = Spawn("Boulder", Point(0, 0, 0));
    const Collider& sphere = *Collider::Find(boulder);
    EXPECT_FALSE(
        CollisionDetectionManager::TestFor(ColliderType::c_plane, ColliderType::c_sphere)(sphere, sphere, contact));
    EXPECT_FALSE(CollisionDetectionManager::TestFor(ColliderType::c_ray, ColliderType::c_box)(sphere, sphere, contact));
    EXPECT_EQ(m_errors.Count("These objects shouldn't be checking for collisions!"), 2u);
}

TEST_F(PhysicsTest, ThePositionalCorrectionIsWeightedByMass)
{
    WritePrototype("Light", "    Transform = { },\n    RigidBody = { density = 0.125, },\n    ColliderAABB = { },");
    WritePrototype("Heavy", "    Transform = { },\n    RigidBody = { density = 0.375, },\n    ColliderAABB = { },");
    StartPhysics();
    GameObject* light = Spawn("Light", Point(0, 0, 0));
    GameObject* heavy = Spawn("Heavy", Point(1, 0, 0));
    SubStep();
    // Overlapping by 1 along +x: 0.85 × 1/4 and 0.85 × 3/4, the heavier moving more.
    EXPECT_NEAR(PositionOf(light).x, -0.2125f, 1e-6f);
    EXPECT_NEAR(PositionOf(heavy).x, 1.6375f, 1e-6f);
    // Both fell alike: no relative velocity, no impulse.
    EXPECT_TRUE(VectorNear(Body(light)->GetVelocity(), Body(heavy)->GetVelocity(), 0.0f));
}

TEST_F(PhysicsTest, PairsThatDoNotResolveAreSentButMoveNothing)
{
    WritePrototype(
        "Ghost", "    Transform = { },\n    RigidBody = { },\n    ColliderSphere = { radius = 1, resolves = false, },");
    StartPhysics();
    GameObject* ghost = Spawn("Ghost", Point(0, 0, 1.9f));
    GameObject* block = Spawn("Block", Point(0, 0, 0));
    CollisionLog log;
    log.Hear(ghost);
    log.Hear(block);
    SubStep();
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_FALSE(log.entries[0].seen.m_resolve);
    EXPECT_EQ(log.entries[0].receiver, block);
    EXPECT_NEAR(Body(ghost)->GetVelocity().z, -1.52f, 1e-5f);
    EXPECT_NEAR(PositionOf(ghost).z, 1.87568f, 1e-5f);
}

TEST_F(PhysicsTest, SeparatingBodiesGetNoImpulseButArePushedApart)
{
    StartPhysics();
    GameObject* left = Spawn("Ball", Point(0, 0, 0));
    GameObject* right = Spawn("Ball", Point(3, 0, 0));
    Body(left)->SetVelocity(Vector(-1, 0, 0, 0));
    Body(right)->SetVelocity(Vector(1, 0, 0, 0));
    ShownDebugDrawing shown;
    SubStep();
    EXPECT_TRUE(VectorNear(Body(left)->GetVelocity(), Vector(-1, 0, -1.52f, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(Body(right)->GetVelocity(), Vector(1, 0, -1.52f, 0), 1e-5f));
    // Centres 3.032 apart after the move; half of 0.85 of the overlap each.
    float depth = 2 * Root3 - 3.032f;
    EXPECT_NEAR(PositionOf(left).x, -0.016f - 0.425f * depth, 1e-5f);
    EXPECT_NEAR(PositionOf(right).x, 3.016f + 0.425f * depth, 1e-5f);
    // No contact arrow: only the two spheres and their velocity arrows.
    for (const Debug::AttribData* primitive : Debug::QueuedPrimitives())
        EXPECT_NE(primitive->m_color.ToARGB(), 0xFFFFFF00u);
    EXPECT_EQ(Debug::QueuedPrimitives().Size(), 4u);
}

TEST_F(PhysicsTest, PairsComeInSearchOrderAndEachObjectHearsEachPairOnce)
{
    StartPhysics();
    // Three balls in a row, each touching the next, over a floor they all reach.
    GameObject* floor =
        SpawnNew("    Transform = { },\n    ColliderAABB = { extents = ( 10, 10, 1, 1 ), },", Point(0, 0, -1.5f));
    GameObject* balls[3] = {
        Spawn("Ball", Point(0, 0, 0)), Spawn("Ball", Point(3, 0, 0)), Spawn("Ball", Point(6, 0, 0))};
    CollisionLog log;
    log.Hear(floor);
    for (GameObject* ball : balls)
        log.Hear(ball);
    SubStep();
    struct Expected {
        GameObject* first;
        GameObject* second;
    };
    const Expected order[] = {
        {balls[0], balls[1]}, {balls[1], balls[2]}, {floor, balls[0]}, {floor, balls[1]}, {floor, balls[2]}};
    ASSERT_EQ(log.entries.size(), 2 * std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.entries[2 * i].receiver, order[i].first);
        EXPECT_EQ(log.entries[2 * i + 1].receiver, order[i].second);
        EXPECT_EQ(log.entries[2 * i].pair, log.entries[2 * i + 1].pair);
        EXPECT_EQ(log.entries[2 * i].seen.m_first, Place(order[i].first));
    }
    // The middle ball took part in three pairs.
    EXPECT_EQ(Body(balls[1])->GetContacts().Size(), 3u);
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, ShapesWithoutADirectionBetweenThemUsePlusZ)
{
    WritePrototype(
        "Flat", "    Transform = { },\n    RigidBody = { },\n    ColliderAABB = { extents = ( 0, 0, 0, 0 ), },");
    WritePrototype("Speck", "    Transform = { },\n    RigidBody = { },\n    ColliderSphere = { radius = 0, },");
    StartPhysics();
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"coincident sphere centres", "Ball", "Ball"},
        {"a flat AABB in an AABB", "Flat", "Crate"},
        {"a point sphere at an AABB's centre", "Crate", "Speck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* first = Spawn(c.first, Point(0, 0, 0));
        GameObject* second = Spawn(c.second, Point(0, 0, 0));
        CollisionLog log;
        log.Hear(first);
        SubStep();
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_TRUE(VectorNear(log.entries[0].seen.m_normal, Vector(0, 0, 1, 0)));
        for (GameObject* object : {first, second}) {
            EXPECT_TRUE(Finite(PositionOf(object)));
            EXPECT_TRUE(Finite(Body(object)->GetVelocity()));
        }
        DestroyNow({first, second});
    }
}

TEST_F(PhysicsTest, AnObjectLeavingTheSpaceIsDroppedFromTheOthersContactsAndPairs)
{
    StartPhysics();
    GameObject* ball = Spawn("Ball", Point(0, 0, 1.9f));
    GameObject* other = Spawn("Ball", Point(0, 0, 4.9f));
    GameObject* block = Spawn("Block", Point(0, 0, 0));
    SubStep();
    ASSERT_EQ(Body(ball)->GetContacts().Size(), 2u);
    ASSERT_EQ(m_physics->GetCollisions().GetPairs().Size(), 2u);

    DestroyNow({block});
    ASSERT_EQ(Body(ball)->GetContacts().Size(), 1u);
    EXPECT_EQ(Body(ball)->GetContacts()[0].other, other);
    ASSERT_EQ(m_physics->GetCollisions().GetPairs().Size(), 1u);

    DestroyNow({other});
    EXPECT_TRUE(Body(ball)->GetContacts().Empty());
    EXPECT_TRUE(m_physics->GetCollisions().GetPairs().Empty());
    // Paused, the space keeps what is left and sends nothing stale.
    m_physics->Step(0.0f);
    EXPECT_EQ(Reports(), "");
}
