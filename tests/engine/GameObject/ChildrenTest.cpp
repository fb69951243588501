#include "ObjectTestSupport.h"
#include "../Math/MathTestSupport.h"

#include "GameObject/Children.h"
#include "GameObject/Name.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Math/Matrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

using namespace Orlavane;
using MathTest::VectorNear;

namespace {

constexpr float QuarterTurn = std::numbers::pi_v<float> / 2;

class ChildrenTest : public ObjectTest {
protected:
    // "Parent" at (10, 0, 0) with the children a, b and c of "Kid" at (1, 2, 3), (0, 5, 0) and
    // (0, 0, 7); "Kid" has a child of its own at (0, 0, 1).
    void WriteFamily(const std::string& parentTransform = "position = ( 10, 0, 0, 1 ),")
    {
        WritePrototype("Space", "    ObjectSpace = { },");
        WritePrototype("Grandkid", "    Transform = { },");
        WritePrototype("Kid",
            "    Transform = { },\n"
            "    Children = { instances = [ { protoBase = Grandkid, name = g, "
            "Transform = { position = ( 0, 0, 1, 1 ), }, }, ], },");
        WritePrototype("Parent",
            "    Transform = { " + parentTransform
                + " },\n"
                  "    Children = { instances = [\n"
                  "      { protoBase = Kid, name = a, Transform = { position = ( 1, 2, 3, 1 ), }, },\n"
                  "      { protoBase = Kid, name = b, Transform = { position = ( 0, 5, 0, 1 ), }, },\n"
                  "      { protoBase = Kid, name = c, Transform = { position = ( 0, 0, 7, 1 ), }, },\n"
                  "    ], },");
        Start();
        m_space = Create("Space");
        m_parent = Create("Parent", m_space);
        ASSERT_NE(m_parent, nullptr);
        m_children = m_parent->Get<Children>();
    }

    Transform* ChildTransform(const char* name)
    {
        GameObject* child = m_children->FindChild(StringRange(name));
        return child ? child->Get<Transform>() : nullptr;
    }

    GameObject* m_space = nullptr;
    GameObject* m_parent = nullptr;
    Children* m_children = nullptr;
};

}

TEST_F(ChildrenTest, ChildrenAreBuiltInTheParentsSpaceLinkedAndFoundByName)
{
    WriteFamily();
    ASSERT_EQ(m_children->GetObjects().Size(), 3u);
    const char* names[] = {"a", "b", "c"};
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* child = m_children->GetObjects()[i];
        EXPECT_EQ(child->GetNameText(), StringRange(names[i]));
        EXPECT_EQ(child->GetParent(), m_parent);
        EXPECT_EQ(child->GetSpace(), m_space);
        EXPECT_EQ(child->GetProtoName(), StringRange("Kid"));
        EXPECT_EQ(m_children->m_handles[i], child->GetHandle());
    }
    // Parent, three children and their three children.
    EXPECT_EQ(m_space->Get<ObjectSpace>()->m_objects.Size(), 7u);
    EXPECT_EQ(m_children->FindChild(StringRange("d")), nullptr);
    // A child of the context is found before an object of that name registered earlier.
    GameObject* other = Create("Kid", m_space, "b");
    EXPECT_EQ(Name::FindObject(StringRange("b")), m_children->GetObjects()[1]);
    other->GetName().Set(String::FromLiteral("x"));
    m_children->GetObjects()[1]->GetName().Set(String::FromLiteral("x"));
    EXPECT_EQ(Name::FindObject(StringRange("x")), other);
    EXPECT_EQ(Name::FindObjectFrom(m_parent, StringRange("x")), m_children->GetObjects()[1]);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ChildrenTest, ChildrenFollowTheParentsPositionRotationAndScale)
{
    WriteFamily();
    Matrix turn = Matrix::RotationAxis(Vector(0, 0, 1, 0), QuarterTurn);
    struct Case {
        const char* what;
        Matrix rotation;
        Vector scale;
        Vector offset;
        Vector expected;
    };
    const Case cases[] = {
        {"moved", Matrix::s_identity, {1, 1, 1, 0}, {0, 0, 0, 0}, {11, 2, 3, 1}},
        // The offset (1, 2, 3) turned onto (-2, 1, 3).
        {"turned", turn, {1, 1, 1, 0}, {0, 0, 0, 0}, {8, 1, 3, 1}},
        {"turned about the child's own offset", turn, {1, 1, 1, 0}, {1, 2, 3, 0}, {11, 2, 3, 1}},
        // Scale does not reach the offset.
        {"scaled", Matrix::s_identity, {2, 2, 2, 0}, {0, 0, 0, 0}, {11, 2, 3, 1}},
    };
    Transform* parent = m_parent->Get<Transform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_children->m_rotationOffset = c.offset;
        parent->Set(Vector(10, 0, 0, 1), c.rotation, c.scale);
        Transform* child = ChildTransform("a");
        EXPECT_TRUE(VectorNear(child->GetPosition(), c.expected));
        EXPECT_EQ(child->GetRotation(), c.rotation);
        EXPECT_EQ(child->GetScale(), Vector(c.scale.x, c.scale.y, c.scale.z, 0));
        EXPECT_TRUE(child->IsDirty());
    }

    // Each setter alone moves them too, grandchildren included.
    parent->Set(Vector(10, 0, 0, 1), Matrix::s_identity, Vector(1, 1, 1, 0));
    m_children->m_rotationOffset = Vector(0, 0, 0, 0);
    parent->SetPosition(Vector(0, 0, 0, 1));
    EXPECT_TRUE(VectorNear(ChildTransform("b")->GetPosition(), Vector(0, 5, 0, 1)));
    GameObject* grandchild = m_children->FindChild(StringRange("b"))->Get<Children>()->FindChild(StringRange("g"));
    EXPECT_TRUE(VectorNear(grandchild->Get<Transform>()->GetPosition(), Vector(0, 5, 1, 1)));
    parent->SetRotation(turn);
    EXPECT_TRUE(VectorNear(ChildTransform("b")->GetPosition(), Vector(-5, 0, 0, 1)));
    EXPECT_TRUE(VectorNear(grandchild->Get<Transform>()->GetPosition(), Vector(-5, 0, 1, 1)));
    parent->SetScale(Vector(3, 3, 3, 0));
    EXPECT_EQ(grandchild->Get<Transform>()->GetScale(), Vector(3, 3, 3, 0));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ChildrenTest, ATurnedChildsRotationIsItsOwnTimesTheParentsToTheBit)
{
    WriteFamily();
    const Matrix tilt = Matrix::RotationAxis(Vector(1, 0, 0, 0), 0.3f);
    const Matrix yaw = Matrix::RotationAxis(Vector(0, 1, 0, 0), -1.1f);
    const Matrix roll = Matrix::RotationAxis(Vector(0, 0, 1, 0), QuarterTurn);
    struct Case {
        const char* what;
        Matrix local;
        Matrix parent;
    };
    const Case cases[] = {
        {"unturned child of a turned parent", Matrix::s_identity, yaw},
        {"tilted child of an unturned parent", tilt, Matrix::s_identity},
        {"tilted child of a turned parent", tilt, yaw},
        {"turned child of a rolled parent", yaw * tilt, roll},
        {"rolled child of a twice-turned parent", roll, tilt * yaw},
    };
    Transform* parent = m_parent->Get<Transform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Transform& local : m_children->m_localTransforms)
            local.SetRotation(c.local);
        parent->SetRotation(c.parent);
        for (std::size_t i = 0; i < m_children->GetObjects().Size(); ++i)
            EXPECT_EQ(m_children->GetObjects()[i]->Get<Transform>()->GetRotation(), c.local * c.parent) << i;
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ChildrenTest, APlacedChildsPositionIsItsOffsetTurnedAboutThePivotToTheBit)
{
    WriteFamily();
    const Matrix yaw = Matrix::RotationAxis(Vector(0, 1, 0, 0), -1.1f);
    // Not a pure turn: its last row and column reach every lane of a turned point.
    const Matrix skewed(Vector(0.5f, -0.25f, 3.0f, 0.125f), Vector(-1.5f, 2.0f, 0.75f, -0.5f),
        Vector(0.1f, 0.2f, -0.3f, 0.4f), Vector(7.0f, -8.0f, 9.5f, 1.25f));
    struct Case {
        const char* what;
        Vector position;
        Matrix rotation;
        Vector offset;
        // The child's own position; its w is not 1 in some cases.
        Vector local;
    };
    const Case cases[] = {
        {"turned about the parent", {10, -3, 0.5f, 1}, yaw, {0, 0, 0, 0}, {1, 2, 3, 1}},
        {"turned about an offset with a w", {10, -3, 0.5f, 1}, yaw, {1, 2, 3, 0.5f}, {1, 2, 3, 1}},
        {"skewed, far from the origin", {1.0e6f, -2.5e5f, 3.0f, 1}, skewed, {0.3f, -0.7f, 0, 0}, {-0.1f, 0.2f, 7, 0}},
        {"skewed about an offset with a w", {10, -3, 0.5f, 1}, skewed, {1, -1, 2, -2.0f},
            {-3.14159f, 2.71828f, 1.41421f, 1}},
        {"skewed, a far child", {10, -3, 0.5f, 1}, skewed, {1, 2, 3, 0.5f}, {1234.567f, -0.0123f, 98.765f, 1}},
        {"skewed, a child whose w is not 1", {-4, 5, -6, 1}, skewed, {1, -1, 2, -2.0f}, {3, -0.0f, 0.25f, 2}},
        {"unturned with negative zeros", {-0.0f, 0, -0.0f, 1}, Matrix::s_identity, {-0.0f, -0.0f, 0, 0},
            {-0.0f, -0.0f, 0, 1}},
    };
    Transform* parent = m_parent->Get<Transform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Transform& local : m_children->m_localTransforms)
            local.SetPosition(c.local);
        m_children->m_rotationOffset = c.offset;
        parent->Set(c.position, c.rotation, Vector(1, 1, 1, 0));
        // The placement as Vector and Matrix make it: the offset from the pivot made a point and
        // turned by the parent's rotation.
        const Vector pivot = c.offset + c.position;
        const Vector placed(c.local.x + c.position.x, c.local.y + c.position.y, c.local.z + c.position.z, 1.0f);
        const Vector expected = pivot + (placed - pivot) * c.rotation;
        for (std::size_t i = 0; i < m_children->GetObjects().Size(); ++i) {
            const Vector& position = m_children->GetObjects()[i]->Get<Transform>()->GetPosition();
            EXPECT_EQ(std::memcmp(&position, &expected, sizeof(Vector)), 0)
                << i << ": (" << position.x << ", " << position.y << ", " << position.z << ", " << position.w
                << ") for (" << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ChildrenTest, ModifyingAParentReportsAndLeavesTheChildrenUntilTheNextUpdate)
{
    WriteFamily();
    Transform* parent = m_parent->Get<Transform>();
    parent->ModifyPosition().x = 20;
    parent->ModifyRotation() = Matrix::s_identity;
    parent->ModifyScale().x = 1;
    EXPECT_EQ(m_errors.Count(), 3u);
    EXPECT_TRUE(m_errors.Contains("Cannot use ModifyPosition on objects with children. Switch to Get/Set."));
    EXPECT_TRUE(m_errors.Contains("Cannot use ModifyRotation on objects with children. Switch to Get/Set."));
    EXPECT_TRUE(m_errors.Contains("Cannot use ModifyScale on objects with children. Switch to Get/Set."));
    EXPECT_EQ(parent->GetPosition().x, 20.0f);
    EXPECT_TRUE(VectorNear(ChildTransform("a")->GetPosition(), Vector(11, 2, 3, 1)));
    m_children->UpdateChildren();
    EXPECT_TRUE(VectorNear(ChildTransform("a")->GetPosition(), Vector(21, 2, 3, 1)));
    // Objects without children modify silently.
    m_errors.Clear();
    m_children->GetObjects()[0]->Get<Children>()->GetObjects()[0]->Get<Transform>()->ModifyPosition().x = 0;
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ChildrenTest, FirstPlacementUsesTheScaleTheParentWillHave)
{
    // The parent's scale is unset until its transform is initialised, after its children.
    WriteFamily("position = ( 10, 0, 0, 5 ), scale = ( 0, 0, 0, 0 ),");
    EXPECT_EQ(ChildTransform("a")->GetScale(), Vector(1, 1, 1, 0));
    EXPECT_TRUE(VectorNear(ChildTransform("a")->GetPosition(), Vector(11, 2, 3, 1)));
    EXPECT_EQ(m_parent->Get<Transform>()->GetScale(), Vector(1, 1, 1, 0));
}

TEST_F(ChildrenTest, DestructionKeepsParentAndChildrenLinksConsistent)
{
    struct Case {
        const char* what;
        // Destroys some of the family; the manager's end of frame follows.
        void (*destroy)(GameObjectManager& objects, GameObject* parent, const Array<GameObject*>& children);
        bool parentLives;
        std::size_t childrenLeft;
    };
    const Case cases[] = {
        {"the middle child",
            [](GameObjectManager& o, GameObject*, const Array<GameObject*>& c) { o.Destroy(c[1]->GetHandle()); }, true,
            2},
        {"the parent",
            [](GameObjectManager& o, GameObject* p, const Array<GameObject*>&) { o.Destroy(p->GetHandle()); }, false,
            0},
        {"a child, then the parent",
            [](GameObjectManager& o, GameObject* p, const Array<GameObject*>& c) {
                o.Destroy(c[0]->GetHandle());
                o.Destroy(p->GetHandle());
            },
            false, 0},
        {"the parent, then a child",
            [](GameObjectManager& o, GameObject* p, const Array<GameObject*>& c) {
                o.Destroy(p->GetHandle());
                o.Destroy(c[2]->GetHandle());
            },
            false, 0},
    };
    WriteFamily();
    std::size_t members = m_space->Get<ObjectSpace>()->m_objects.Size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_parent = Create("Parent", m_space);
        m_children = m_parent->Get<Children>();
        GameObjectHandle parentHandle = m_parent->GetHandle();
        Array<GameObjectHandle> childHandles = m_children->m_handles;
        Array<GameObject*> children = m_children->GetObjects();

        c.destroy(Objects(), m_parent, children);
        Objects().Update();

        EXPECT_EQ(parentHandle.IsValid(), c.parentLives);
        std::size_t alive = 0;
        for (const GameObjectHandle& handle : childHandles)
            alive += handle.IsValid();
        EXPECT_EQ(alive, c.childrenLeft);
        if (!c.parentLives)
            continue;
        // The survivors keep their own placements: a move puts each where it belongs.
        ASSERT_EQ(m_children->GetObjects().Size(), 2u);
        ASSERT_EQ(m_children->GetLocalTransforms().Size(), 2u);
        m_parent->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
        EXPECT_TRUE(VectorNear(ChildTransform("a")->GetPosition(), Vector(1, 2, 3, 1)));
        EXPECT_TRUE(VectorNear(ChildTransform("c")->GetPosition(), Vector(0, 0, 7, 1)));
        Objects().Destroy(parentHandle);
        Objects().Update();
    }
    EXPECT_EQ(m_space->Get<ObjectSpace>()->m_objects.Size(), members);

    m_parent = Create("Parent", m_space);
    Array<GameObjectHandle> handles = m_parent->Get<Children>()->m_handles;
    Objects().DestroyAll();
    for (const GameObjectHandle& handle : handles)
        EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
