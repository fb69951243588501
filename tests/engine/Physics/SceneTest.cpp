#include "PhysicsTestSupport.h"

#include "GameObject/GameObjectManager.h"
#include "Meta/Variants/VariantFunction.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderSphere.h"
#include "Physics/CollisionDetectionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Orlavane;

namespace {

// What a search found, in its order.
std::vector<CollisionPair> Found(const CollisionDetectionManager& collisions)
{
    std::vector<CollisionPair> pairs;
    for (const CollisionPair* pair : collisions.GetPairs())
        pairs.push_back(*pair);
    return pairs;
}

bool Same(const CollisionPair& a, const CollisionPair& b)
{
    return a.m_first == b.m_first && a.m_second == b.m_second && a.m_firstBody == b.m_firstBody
        && a.m_secondBody == b.m_secondBody && a.m_resolve == b.m_resolve && a.m_point == b.m_point
        && a.m_normal == b.m_normal && a.m_depth == b.m_depth;
}

// Checks every "OnCollide" as it arrives: each pair goes to its first object, then to its second,
// and holds finite values and the bodies of its objects.
class PairChecker : public Object {
public:
    LF_OBJECT(PairChecker)
    PairChecker() : m_own(this) {}

    void Hear(GameObject* object)
    {
        Listen(object, String::FromLiteral("OnCollide"),
            VariantFunction::BindLambda([this, object](Object*, CollisionPair* pair) { Check(object, *pair); }));
    }

    std::size_t messages = 0;
    std::size_t faults = 0;

private:
    void Check(GameObject* receiver, const CollisionPair& pair)
    {
        ++messages;
        bool first = !m_pending;
        const Transform* expected = first ? pair.m_first : pair.m_second;
        bool valid = expected && expected->GetOwner() == receiver && (first || m_pending == &pair) && pair.m_second
            && pair.m_firstBody == RigidBody::Find(pair.m_first->GetOwner())
            && pair.m_secondBody == RigidBody::Find(pair.m_second->GetOwner()) && Finite(pair.m_point)
            && std::isfinite(pair.m_depth) && std::fabs(Length3(pair.m_normal) - 1.0f) < 1e-4f;
        faults += !valid;
        m_pending = first ? &pair : nullptr;
    }

    const CollisionPair* m_pending = nullptr;
    Messager m_own;
};

}

namespace Orlavane {
LF_META_DECLARE(PairChecker)
LF_META_DEFINE(
    PairChecker, "PairChecker", [](MetaData* meta) { meta->Set(new DerivedMetaNotInstantiable<PairChecker>); })
}

TEST_F(PhysicsTest, AThousandBodiesDroppedOnAFloorStayFiniteAndTheSweepFindsWhatTheFullSearchFinds)
{
    StartPhysics();
    PairChecker checker;
    GameObject* floor =
        SpawnNew("    Transform = { },\n    ColliderAABB = { extents = ( 30, 30, 1, 1 ), },", Point(0, 0, -1));
    checker.Hear(floor);
    std::mt19937 random(20240613);
    std::uniform_real_distribution<float> across(-20.0f, 20.0f);
    std::uniform_real_distribution<float> up(2.0f, 42.0f);
    std::uniform_real_distribution<float> size(0.4f, 1.0f);
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 1000; ++i) {
        GameObject* object = Spawn(i % 2 ? "Crate" : "Ball", Point(across(random), across(random), up(random)));
        if (i % 2)
            static_cast<ColliderAABB*>(Collider::Find(object))->m_extents =
                Vector(size(random), size(random), size(random), 1);
        else
            static_cast<ColliderSphere*>(Collider::Find(object))->m_radius = size(random);
        Body(object)->SetDensity(1.0f);
        checker.Hear(object);
        bodies.push_back(object);
    }

    CollisionDetectionManager& collisions = m_physics->GetCollisions();
    std::size_t compared = 0;
    for (int frame = 0; frame < 600; ++frame) {
        m_physics->Step(1.0f / 60.0f);
        m_engine->GetObjectManager()->Update();
        if (frame % 150 == 0 || frame == 599) {
            for (GameObject* object : bodies) {
                ASSERT_TRUE(Finite(PositionOf(object))) << frame;
                ASSERT_TRUE(Finite(Body(object)->GetVelocity())) << frame;
            }
            collisions.FindPairsExhaustive();
            std::vector<CollisionPair> all = Found(collisions);
            collisions.FindPairsSwept();
            std::vector<CollisionPair> swept = Found(collisions);
            ASSERT_EQ(swept.size(), all.size()) << frame;
            for (std::size_t i = 0; i < all.size(); ++i)
                ASSERT_TRUE(Same(swept[i], all[i])) << frame << " pair " << i;
            compared += all.size();
        }
    }
    EXPECT_EQ(checker.faults, 0u);
    // The pile rests on the floor: contacts every frame, and every one was compared somewhere.
    EXPECT_GT(checker.messages, 100000u);
    EXPECT_GT(compared, 1000u);
    EXPECT_EQ(Reports(), "");
}

TEST_F(PhysicsTest, TheSweepFindsWhatTheFullSearchFindsInRowsInOrderNearlyInOrderAndReversed)
{
    // Crates along x (default extents 1, so neighbours 1.5 apart overlap), listed in the order of
    // the case, then balls over some of them.
    struct Case {
        const char* name;
        int blocks;
        bool reversed;
        int swapEvery;
    };
    const Case cases[] = {
        {"in order", 300, false, 0},
        {"every 37th out of place", 300, false, 37},
        {"reversed", 300, true, 0},
        {"short reversed", 12, true, 0},
    };
    StartPhysics();
    CollisionDetectionManager& collisions = m_physics->GetCollisions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> objects;
        for (int i = 0; i < c.blocks; ++i) {
            int place = c.reversed ? c.blocks - 1 - i : i;
            if (c.swapEvery && i % c.swapEvery == 0 && i + 5 < c.blocks)
                place += 5;
            else if (c.swapEvery && i % c.swapEvery == 5)
                place -= 5;
            objects.push_back(Spawn("Crate", Point(static_cast<float>(place) * 1.5f, 0.0f, 0.0f)));
        }
        for (float x : {-1.0f, 3.2f, 40.0f, 200.7f, 448.0f})
            objects.push_back(Spawn("Ball", Point(x, 0.5f, 0.0f)));

        collisions.FindPairsExhaustive();
        std::vector<CollisionPair> all = Found(collisions);
        collisions.FindPairsSwept();
        std::vector<CollisionPair> swept = Found(collisions);
        ASSERT_EQ(swept.size(), all.size());
        EXPECT_GE(all.size(), static_cast<std::size_t>(c.blocks - 1));
        for (std::size_t i = 0; i < all.size(); ++i)
            ASSERT_TRUE(Same(swept[i], all[i])) << "pair " << i;
        std::vector<GameObject*> leaving(objects);
        for (GameObject* object : leaving)
            m_engine->GetObjectManager()->Destroy(object->GetHandle());
        m_engine->GetObjectManager()->Update();
    }
    EXPECT_EQ(Reports(), "");
}
