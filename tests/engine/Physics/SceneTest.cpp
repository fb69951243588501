#include "PhysicsTestSupport.h"

#include "GameObject/GameObjectManager.h"
#include "Meta/Variants/VariantFunction.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderSphere.h"
#include "Physics/ColliderBox.h"
#include "Physics/CollisionDetectionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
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
            object->Get<ColliderAABB>()->m_extents = Vector(size(random), size(random), size(random), 1);
        else
            object->Get<ColliderSphere>()->m_radius = size(random);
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

TEST_F(PhysicsTest, TheSweepFindsWhatTheFullSearchFindsInRandomScenesAsTheyMoveGrowShrinkAndTurnOver)
{
    struct Case {
        const char* name;
        int bodies;
        int statics;
        // Positions are drawn from [-spread, spread] on each axis, around centre.
        Vector spread;
        Vector centre;
        // Every turned-th body is a turned box, which the sweep cannot bound.
        int turned;
    };
    const Case cases[] = {
        {"a cube of mixed shapes", 300, 30, Vector(12, 12, 12, 0), Point(0, 0, 0), 0},
        {"a floor, spread in x and y", 300, 20, Vector(25, 25, 0, 0), Point(0, 0, 0), 0},
        {"a row along z", 200, 10, Vector(0.5f, 0.5f, 150, 0), Point(0, 0, 0), 0},
        {"a row along y with turned boxes", 200, 10, Vector(1, 150, 1, 0), Point(0, 0, 0), 7},
        {"a dense heap far from the origin", 150, 6, Vector(4, 4, 4, 0), Point(30000, -20000, 5000), 11},
        {"just over the sweep's threshold", 17, 2, Vector(3, 3, 3, 0), Point(0, 0, 0), 5},
    };
    WritePrototype("Spinner", "    Transform = { },\n    RigidBody = { },\n    ColliderBox = { },");
    WritePrototype("Ghost", "    ColliderSphere = { radius = 1, },");
    StartPhysics();
    CollisionDetectionManager& collisions = m_physics->GetCollisions();
    std::mt19937 random(99173);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> size(0.3f, 1.2f);
    const Matrix tilt = Matrix::RotationAxis(Vector(1, 2, 3, 0) * (1.0f / Length3(Vector(1, 2, 3, 0))), 0.7f);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> objects;
        auto somewhere = [&] {
            return Point(c.centre.x + c.spread.x * unit(random), c.centre.y + c.spread.y * unit(random),
                c.centre.z + c.spread.z * unit(random));
        };
        auto add = [&](bool body) {
            const int kind = static_cast<int>(objects.size());
            GameObject* object;
            if (body && c.turned && kind % c.turned == 0) {
                object = Spawn("Spinner", somewhere());
                Place(object)->SetRotation(tilt);
            } else if (kind % 2) {
                object = Spawn(body ? "Crate" : "Block", somewhere());
                object->Get<ColliderAABB>()->m_extents = Vector(size(random), size(random), size(random), 1);
            } else {
                object = Spawn(body ? "Ball" : "Boulder", somewhere());
                object->Get<ColliderSphere>()->m_radius = size(random);
            }
            objects.push_back(object);
        };
        auto compare = [&](const char* when) {
            SCOPED_TRACE(when);
            collisions.FindPairsExhaustive();
            const std::vector<CollisionPair> all = Found(collisions);
            collisions.FindPairsSwept();
            const std::vector<CollisionPair> swept = Found(collisions);
            EXPECT_EQ(swept.size(), all.size());
            for (std::size_t i = 0; i < std::min(all.size(), swept.size()); ++i) {
                if (!Same(swept[i], all[i])) {
                    ADD_FAILURE() << "pair " << i;
                    break;
                }
            }
            return all.size();
        };
        auto removeEvery = [&](std::size_t step, std::size_t from) {
            std::vector<GameObject*> kept;
            for (std::size_t i = 0; i < objects.size(); ++i) {
                if (i % step == from)
                    m_engine->GetObjectManager()->Destroy(objects[i]->GetHandle());
                else
                    kept.push_back(objects[i]);
            }
            m_engine->GetObjectManager()->Update();
            objects = kept;
        };

        for (int i = 0; i < c.bodies + c.statics; ++i)
            add(i < c.bodies);
        GameObject* ghost = Create("Ghost", m_space, "");
        std::size_t found = compare("as placed");
        compare("again, unmoved");
        for (const char* when : {"jiggled once", "jiggled twice", "jiggled three times"}) {
            for (GameObject* object : objects) {
                if (Body(object))
                    Place(object)->SetPosition(
                        PositionOf(object) + Vector(unit(random), unit(random), unit(random), 0) * 0.4f);
            }
            found += compare(when);
        }
        removeEvery(7, 3);
        for (int i = 0; i < 5; ++i)
            add(true);
        found += compare("after some left and others came");
        removeEvery(objects.size(), 0);
        add(true);
        found += compare("as many as before, one replaced");
        // The scene turned over: the axis of widest spread changes.
        for (GameObject* object : objects) {
            const Vector p = PositionOf(object) - c.centre;
            Place(object)->SetPosition(Point(c.centre.x + p.z, c.centre.y + p.x, c.centre.z + p.y));
        }
        found += compare("turned over");
        found += compare("turned over, again");
        EXPECT_GT(found, static_cast<std::size_t>(c.bodies / 4));

        objects.push_back(ghost);
        removeEvery(1, 0);
    }
    EXPECT_EQ(Reports(), "");
}
