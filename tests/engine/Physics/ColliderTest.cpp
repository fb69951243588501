#include "PhysicsTestSupport.h"

#include "Containers/StringBuilder.h"
#include "GameObject/GameObjectManager.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderBox.h"
#include "Physics/ColliderSphere.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Orlavane;
using MathTest::MatrixNear;
using MathTest::VectorNear;

namespace {

constexpr float QuarterTurn = std::numbers::pi_v<float> / 2;

Matrix Turn(const Vector& axis)
{
    return Matrix::RotationAxis(axis, QuarterTurn);
}

}

TEST_F(PhysicsTest, CollidersGiveVolumesAndBoundsFromTheirPlacement)
{
    StartPhysics();
    struct Case {
        const char* collider;
        Vector scale;
        Matrix rotation;
        float volume;
        Vector center;
        Vector halfExtents;
    };
    const Matrix identity = Matrix::s_identity;
    const Case cases[] = {
        // The sphere's volume ignores the scale; its bounds sit on the position, offset left out.
        {"ColliderSphere = { radius = 2, }", Vector(1, 1, 1, 0), identity, 33.5103f, Point(1, 2, 3),
            Vector(2, 2, 2, 0)},
        {"ColliderSphere = { radius = 2, offset = ( 5, 0, 0, 0 ), }", Vector(1, -3, 2, 0), identity, 33.5103f,
            Point(1, 2, 3), Vector(6, 6, 6, 0)},
        {"ColliderAABB = { }", Vector(1, 2, 3, 0), identity, 48.0f, Point(1, 2, 3), Vector(1, 2, 3, 0)},
        // Rotated, then made absolute; the signed volume flips.
        {"ColliderAABB = { }", Vector(1, 2, 3, 0), Turn(Vector::s_unitZ), -48.0f, Point(1, 2, 3), Vector(2, 1, 3, 0)},
        {"ColliderBox = { extents = ( 1, 1, 0.5, 1 ), }", Vector(1, 2, 3, 0), Turn(Vector::s_unitZ), -24.0f,
            Point(1, 2, 3), Vector(2, 1, 1.5f, 0)},
        // The offset turns with the object: (0, 0, 1) turned about X points along -Y.
        {"ColliderAABB = { offset = ( 0, 0, 1, 0 ), }", Vector(1, 1, 1, 0), Turn(Vector::s_unitX), -8.0f,
            Point(1, 1, 3), Vector(1, 1, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collider);
        GameObject* object = SpawnNew(std::string("    Transform = { },\n    ") + c.collider + ",", Point(1, 2, 3));
        Place(object)->Set(Point(1, 2, 3), c.rotation, c.scale);
        const Collider* collider = Collider::Find(object);
        ASSERT_NE(collider, nullptr);
        EXPECT_NEAR(collider->GetVolume(), c.volume, 1e-4f);
        Vector center;
        Vector halfExtents;
        collider->GetBounds(center, halfExtents);
        EXPECT_TRUE(VectorNear(center, c.center, 1e-5f));
        EXPECT_TRUE(VectorNear(halfExtents, c.halfExtents, 1e-5f));
    }
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, WorldCentresTurnTheOffsetWithTheObjectWithoutScalingIt)
{
    StartPhysics();
    GameObject* object = SpawnNew(
        "    Transform = { },\n    ColliderSphere = { radius = 1, offset = ( 0, 0, 1, 0 ), },", Point(0, 0, 0));
    Place(object)->Set(Point(4, 5, 6), Turn(Vector::s_unitX), Vector(3, 3, 3, 0));
    EXPECT_TRUE(VectorNear(Collider::Find(object)->GetWorldCenter(), Point(4, 4, 6), 1e-6f));
}

TEST_F(PhysicsTest, InertiaTensorsFollowTheShapeAndIgnoreTheScale)
{
    ColliderSphere sphere;
    sphere.m_radius = 2.0f;
    ColliderBox box;
    ColliderAABB aabb;
    Collider plain;
    struct Case {
        const Collider* collider;
        float mass;
        Matrix tensor;
    };
    const Case cases[] = {
        {&sphere, 5.0f, Matrix(Vector(8, 0, 0, 0), Vector(0, 8, 0, 0), Vector(0, 0, 8, 0), Vector::s_unitW)},
        {&box, 12.0f, Matrix(Vector(8, 0, 0, 0), Vector(0, 8, 0, 0), Vector(0, 0, 8, 0), Vector::s_unitW)},
        {&aabb, 12.0f, Matrix(Vector::s_zero, Vector::s_zero, Vector::s_zero, Vector::s_unitW)},
        {&plain, 3.0f, Matrix(Vector(3, 0, 0, 0), Vector(0, 3, 0, 0), Vector(0, 0, 3, 0), Vector::s_unitW)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(MatrixNear(c.collider->GetInertiaTensor(c.mass), c.tensor, 1e-5f))
            << static_cast<int>(c.collider->GetType());
    EXPECT_EQ(plain.GetVolume(), 1.0f);
    EXPECT_EQ(plain.GetType(), ColliderType::c_invalid);
}

TEST_F(PhysicsTest, DebugShapesAreDrawnAtTheWorldCentreScaledAndTurnedByTheirShape)
{
    StartPhysics();
    const Matrix turn = Turn(Vector::s_unitZ);
    GameObject* sphere = SpawnNew("    Transform = { },\n    ColliderSphere = { radius = 2, },", Point(0, 0, 0));
    GameObject* aabb = Spawn("Block", Point(0, 0, 0));
    GameObject* box = Spawn("Turner", Point(0, 0, 0));
    for (GameObject* object : {sphere, aabb, box})
        Place(object)->Set(Point(1, 2, 3), turn, Vector(1, 2, 3, 0));

    ShownDebugDrawing shown;
    for (GameObject* object : {sphere, aabb, box})
        Collider::Find(object)->DrawDebug();
    const Array<Debug::AttribData*>& queue = Debug::QueuedPrimitives();
    ASSERT_EQ(queue.Size(), 3u);
    EXPECT_NE(dynamic_cast<Debug::SphereType*>(queue[0]), nullptr);
    EXPECT_TRUE(VectorNear(queue[0]->m_size, Vector(6, 6, 6, 0)));
    EXPECT_TRUE(MatrixNear(queue[0]->m_transform, turn));
    // The AABB's size is turned, unsigned lanes kept as they come, and drawn unturned.
    EXPECT_NE(dynamic_cast<Debug::BoxType*>(queue[1]), nullptr);
    EXPECT_TRUE(VectorNear(queue[1]->m_size, Vector(-4, 2, 6, 0), 1e-5f));
    EXPECT_TRUE(MatrixNear(queue[1]->m_transform, Matrix::s_identity));
    EXPECT_TRUE(VectorNear(queue[2]->m_size, Vector(2, 4, 6, 0)));
    EXPECT_TRUE(MatrixNear(queue[2]->m_transform, turn));
    for (const Debug::AttribData* shape : queue)
        EXPECT_TRUE(VectorNear(shape->m_position, Point(1, 2, 3)));
}

TEST_F(PhysicsTest, CollidersJoinTheDynamicListWithABodyAndLeaveItWhenDestroyed)
{
    StartPhysics();
    GameObject* first = Spawn("Ball", Point(0, 0, 0));
    GameObject* second = Spawn("Crate", Point(5, 0, 0));
    GameObject* third = Spawn("Ball", Point(10, 0, 0));
    GameObject* block = Spawn("Block", Point(0, 0, -5));
    CollisionDetectionManager& collisions = m_physics->GetCollisions();
    ASSERT_EQ(collisions.GetDynamicColliders().Size(), 3u);
    ASSERT_EQ(collisions.GetStaticColliders().Size(), 1u);
    EXPECT_EQ(collisions.GetStaticColliders()[0], Collider::Find(block));
    EXPECT_EQ(Collider::Find(block)->m_list, &collisions.GetStaticColliders());

    // Leaving moves the last one into the freed place.
    DestroyNow({first});
    ASSERT_EQ(collisions.GetDynamicColliders().Size(), 2u);
    EXPECT_EQ(collisions.GetDynamicColliders()[0], Collider::Find(third));
    EXPECT_EQ(collisions.GetDynamicColliders()[1], Collider::Find(second));
    EXPECT_EQ(Collider::Find(third)->m_listIndex, 0);
    EXPECT_EQ(m_physics->GetBodies().Size(), 2u);

    // Another manager refuses, and both lists stay.
    CollisionDetectionManager other;
    other.Remove(Collider::Find(second));
    EXPECT_EQ(m_errors.Count("Removing a collider from a CDM that doesn't own it!"), 1u);
    EXPECT_EQ(collisions.GetDynamicColliders().Size(), 2u);
    EXPECT_EQ(Collider::Find(second)->m_list, &collisions.GetDynamicColliders());
}

TEST_F(PhysicsTest, ShapeTypesAndCollisionLayersAreWrittenByName)
{
    StringBuilder builder;
    builder.Grow(64);
    ColliderType type = ColliderType::c_box;
    GetMetaData<ColliderType>()->ToString(&type, builder);
    builder.Append(' ');
    auto layers = static_cast<CollisionLayer>(2 | 16);
    GetMetaData<CollisionLayer>()->ToString(&layers, builder);
    EXPECT_STREQ(builder.CStr(), "\"c_box\" \"c_dynamic | c_here\"");
    EXPECT_EQ(Reports(), "");
}
