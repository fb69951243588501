#include "PhysicsTestSupport.h"

#include "Physics/Collider.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Orlavane;
using MathTest::MatrixNear;
using MathTest::VectorNear;

namespace {

Matrix Diagonal(float x, float y, float z)
{
    return Matrix(Vector(x, 0, 0, 0), Vector(0, y, 0, 0), Vector(0, 0, z, 0), Vector::s_unitW);
}

}

TEST_F(PhysicsTest, MassAndInverseInertiaComeFromDensityAndTheCollidersVolume)
{
    StartPhysics();
    struct Case {
        const char* components;
        float inverseMass;
        Matrix inverseInertia;
    };
    const Case cases[] = {
        // 4.1887903 × 1³: the inverse of 0.4 m r² on the diagonal.
        {"    Transform = { },\n    RigidBody = { },\n    ColliderSphere = { radius = 1, },", 0.238732f,
            Diagonal(0.596831f, 0.596831f, 0.596831f)},
        // No density, no mass: static, with no rotational response.
        {"    Transform = { },\n    RigidBody = { density = 0, },\n    ColliderSphere = { radius = 1, },", 0.0f,
            Diagonal(0, 0, 0)},
        // An AABB's tensor has no inverse and is kept as it is.
        {"    Transform = { },\n    RigidBody = { density = 0.5, },\n    ColliderAABB = { },", 0.25f,
            Diagonal(0, 0, 0)},
        // Box of mass 8: (8 / 12) × 8 on the diagonal.
        {"    Transform = { },\n    RigidBody = { },\n    ColliderBox = { },", 0.125f,
            Diagonal(0.1875f, 0.1875f, 0.1875f)},
        // Without a collider the defaults stay.
        {"    Transform = { },\n    RigidBody = { density = 7, },", 1.0f, Matrix()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        RigidBody* body = Body(SpawnNew(c.components, Point(0, 0, 0)));
        EXPECT_NEAR(body->GetInverseMass(), c.inverseMass, 1e-6f);
        EXPECT_TRUE(MatrixNear(body->GetInverseInertia(), c.inverseInertia, 1e-5f));
    }
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, ChangingDensityRecomputesAtOnceAndATurnThatFlipsTheVolumeMakesABodyStatic)
{
    StartPhysics();
    GameObject* ball = Spawn("Ball", Point(0, 0, 0));
    EXPECT_NEAR(1.0f / Body(ball)->GetInverseMass(), 4.1887903f, 1e-5f);
    Body(ball)->SetDensity(2.0f);
    EXPECT_NEAR(1.0f / Body(ball)->GetInverseMass(), 8.3775806f, 1e-5f);
    Body(ball)->SetDensity(0.0f);
    EXPECT_EQ(Body(ball)->GetInverseMass(), 0.0f);
    SubStep();
    EXPECT_EQ(Body(ball)->GetVelocity().z, 0.0f);

    // Turned a quarter about Z, the AABB's signed volume is -8: static.
    GameObject* crate = Spawn("Crate", Point(10, 0, 0));
    EXPECT_EQ(Body(crate)->GetInverseMass(), 0.125f);
    Place(crate)->SetRotation(Matrix::RotationAxis(Vector::s_unitZ, std::numbers::pi_v<float> / 2));
    Body(crate)->SetDensity(1.0f);
    EXPECT_EQ(Body(crate)->GetInverseMass(), 0.0f);
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, DensityWithoutAColliderIsReportedOnlyOnceTheBodyIsInitialised)
{
    // Read from a prototype file and copied into the object: nothing to report.
    WritePrototype("Heavy", "    Transform = { },\n    RigidBody = { density = 3, },");
    StartPhysics();
    GameObject* heavy = Spawn("Heavy", Point(0, 0, 0));
    EXPECT_EQ(Body(heavy)->GetDensity(), 3.0f);
    EXPECT_EQ(Reports(), "");

    Body(heavy)->SetDensity(4.0f);
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(
        m_errors.Count("Setting density on RigidBody with no sibling (GetMetaData(VirtualClass) works right?)"), 1u);
    EXPECT_EQ(Body(heavy)->GetDensity(), 4.0f);
    EXPECT_EQ(Body(heavy)->GetInverseMass(), 1.0f);
}

TEST_F(PhysicsTest, ContactsHoldEveryPairOfTheFrameStepAndStayReadableUntilTheNext)
{
    StartPhysics();
    GameObject* ball = Spawn("Ball", Point(0, 0, 1.9f));
    GameObject* block = Spawn("Block", Point(0, 0, 0));
    CollisionLog log;
    log.Hear(ball);

    // Three sub-steps, one pair each; the first pair is read after the third sub-step found its own.
    m_physics->Step(0.05f);
    const Array<RigidBody::Contact>& contacts = Body(ball)->GetContacts();
    ASSERT_EQ(contacts.Size(), 3u);
    ASSERT_EQ(log.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(contacts[i].other, block);
        EXPECT_EQ(contacts[i].pair, log.entries[i].pair);
        EXPECT_EQ(contacts[i].pair->m_first, Place(block));
        EXPECT_EQ(contacts[i].pair->m_second, Place(ball));
        EXPECT_TRUE(VectorNear(contacts[i].pair->m_point, log.entries[i].seen.m_point, 0.0f));
        EXPECT_EQ(contacts[i].pair->m_depth, log.entries[i].seen.m_depth);
    }
    EXPECT_NE(contacts[0].pair->m_depth, contacts[2].pair->m_depth);

    // The next frame step starts a new list.
    m_physics->Step(0.016f);
    ASSERT_EQ(contacts.Size(), 1u);
    EXPECT_EQ(contacts[0].other, block);
    EXPECT_EQ(Reports(), "");
}
