#include "ObjectTestSupport.h"
#include "../Math/MathTestSupport.h"

#include "GameObject/Transform.h"
#include "Math/Matrix.h"
#include "Meta/MetaClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace TransformTestCases {

using namespace Orlavane;
using MathTest::MatrixNear;
using MathTest::VectorNear;

namespace {

constexpr float QuarterTurn = std::numbers::pi_v<float> / 2;

}

TEST_F(ObjectTest, TransformInitialisationMakesThePositionAPointAndAnUnsetScaleOne)
{
    struct Case {
        const char* values;
        Vector position;
        Vector scale;
    };
    const Case cases[] = {
        {"position = ( 1, 2, 3, 7 ),", {1, 2, 3, 1}, {1, 1, 1, 0}},
        {"scale = ( 0, 0, 0, 0 ),", {0, 0, 0, 1}, {1, 1, 1, 0}},
        // Its square sum 0.000001 is above 2^-23.
        {"scale = ( 0.001, 0, 0, 0 ),", {0, 0, 0, 1}, {0.001f, 0, 0, 0}},
        {"scale = ( 0.0002, 0, 0, 0 ), position = ( 4, 5, 6, 0 ),", {4, 5, 6, 1}, {1, 1, 1, 0}},
    };
    int n = 0;
    for (const Case& c : cases)
        WritePrototype("Placed" + std::to_string(n++), std::string("    Transform = { ") + c.values + " },");
    Start();
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        std::string name = "Placed" + std::to_string(n++);
        GameObject* object = Create(name.c_str());
        ASSERT_NE(object, nullptr);
        Transform* transform = object->Get<Transform>();
        EXPECT_EQ(transform->GetPosition(), c.position);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_FLOAT_EQ(transform->GetScale()[lane], c.scale[lane]);
    }
    // The prototype keeps the values as read.
    EXPECT_EQ(Prototype("Placed0")->GetComponent<Transform>()->GetPosition().w, 7.0f);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ObjectTest, WorldMatrixScalesThenRotatesThenMovesAndIsBuiltOnlyAfterAChange)
{
    Transform transform;
    Matrix turn = Matrix::RotationAxis(Vector(0, 0, 1, 0), QuarterTurn);
    transform.Set(Vector(4, 5, 6, 1), turn, Vector(2, 2, 2, 0));
    EXPECT_TRUE(transform.IsDirty());

    const Matrix& world = transform.GetWorldMatrix();
    EXPECT_TRUE(MatrixNear(world, Matrix(turn.m_0 * 2, turn.m_1 * 2, turn.m_2 * 2, Vector(4, 5, 6, 1))));
    // (1, 0, 0) doubled, turned onto +Y and moved.
    EXPECT_TRUE(VectorNear(Vector(1, 0, 0, 1) * world, Vector(4, 7, 6, 1)));
    EXPECT_FALSE(transform.IsDirty());
    EXPECT_EQ(&transform.GetWorldMatrix(), &world);
    EXPECT_FALSE(transform.IsDirty());

    // Every way of writing marks the matrix stale; the next read rebuilds it.
    transform.ModifyPosition().x = 10;
    EXPECT_TRUE(transform.IsDirty());
    EXPECT_EQ(transform.GetWorldMatrix().m_3, Vector(10, 5, 6, 1));
    transform.SetScale(Vector(1, 1, 1, 0));
    EXPECT_TRUE(transform.IsDirty());
    EXPECT_TRUE(MatrixNear(transform.GetWorldMatrix(), Matrix(turn.m_0, turn.m_1, turn.m_2, Vector(10, 5, 6, 1))));
    // Each axis keeps its own scale: x stretches the first row, z the third.
    transform.SetScale(Vector(2, 3, 4, 0));
    EXPECT_TRUE(
        MatrixNear(transform.GetWorldMatrix(), Matrix(turn.m_0 * 2, turn.m_1 * 3, turn.m_2 * 4, Vector(10, 5, 6, 1))));
    EXPECT_TRUE(VectorNear(Vector(0, 1, 1, 1) * transform.GetWorldMatrix(), Vector(7, 5, 10, 1)));
}

TEST_F(ObjectTest, TransformCopiesAreFreshAndAssignmentsKeepTheCachedMatrix)
{
    WritePrototype("Placed", "    Transform = { position = ( 1, 2, 3, 1 ), },");
    Start();
    GameObject* object = Create("Placed");
    Transform* live = object->Get<Transform>();
    live->GetWorldMatrix();

    Transform copy(*live);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(copy.GetHandle().m_id, 0xFFFFFFFFu);
    EXPECT_EQ(copy.GetPosition(), live->GetPosition());
    EXPECT_TRUE(copy.IsDirty());

    Transform assigned;
    assigned = *live;
    EXPECT_EQ(assigned.GetPosition(), Vector(1, 2, 3, 1));
    EXPECT_TRUE(assigned.IsDirty());
    EXPECT_EQ(assigned.GetWorldMatrix(), live->GetWorldMatrix());
}

TEST_F(ObjectTest, RotateAboutTurnsThePlacementAboutAPivot)
{
    struct Case {
        const char* what;
        Vector position;
        Vector pivot;
        Vector expected;
    };
    const Case cases[] = {
        {"about itself", {3, 0, 0, 1}, {3, 0, 0, 1}, {3, 0, 0, 1}},
        {"about the origin", {3, 0, 0, 1}, {0, 0, 0, 1}, {0, 3, 0, 1}},
        {"about a point beside it", {3, 1, 5, 1}, {2, 1, 0, 1}, {2, 2, 5, 1}},
    };
    Matrix turn = Matrix::RotationAxis(Vector(0, 0, 1, 0), QuarterTurn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform transform;
        transform.SetPosition(c.position);
        transform.GetWorldMatrix();
        transform.RotateAbout(turn, c.pivot);
        EXPECT_TRUE(VectorNear(transform.GetPosition(), c.expected));
        EXPECT_TRUE(MatrixNear(transform.GetRotation(), turn));
        EXPECT_TRUE(transform.IsDirty());
        transform.RotateAbout(turn, c.pivot);
        EXPECT_TRUE(MatrixNear(transform.GetRotation(), turn * turn));
    }
}

TEST_F(ObjectTest, TransformIsReadAndWrittenThroughItsPropertiesWhichNeverReload)
{
    MetaClass* members = GetMetaData<Transform>()->FindComponent<MetaClass>();
    ASSERT_NE(members, nullptr);
    EXPECT_TRUE(members->m_rawMembers.Empty());
    ASSERT_EQ(members->m_getSetMembers.Size(), 3u);
    const char* names[] = {"position", "rotation", "scale"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(members->m_getSetMembers[i].name, StringRange(names[i]));
        EXPECT_EQ(members->m_getSetMembers[i].reload, 0u);
    }

    WritePrototype("Placed", "    Transform = { position = ( 1, 2, 3, 1 ), scale = ( 2, 2, 2, 0 ), },");
    Start();
    GameObject* object = Create("Placed");
    object->Get<Transform>()->SetPosition(Vector(9, 9, 9, 1));
    object->RefreshFromPrototype();
    EXPECT_EQ(object->Get<Transform>()->GetPosition(), Vector(9, 9, 9, 1));
    EXPECT_EQ(object->Get<Transform>()->GetScale(), Vector(2, 2, 2, 0));
}

} // namespace TransformTestCases
