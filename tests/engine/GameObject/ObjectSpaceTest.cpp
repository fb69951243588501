#include "ObjectTestSupport.h"

#include "GameObject/ObjectSpace.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

std::vector<GameObject*> Members(GameObject* space)
{
    const Array<GameObject*>& objects = space->Get<ObjectSpace>()->GetObjects();
    return std::vector<GameObject*>(objects.begin(), objects.end());
}

}

TEST_F(ObjectTest, ASpaceTakesItsMembersWithItWhateverTheirOrder)
{
    Start();
    auto spacePrototype = NewPrototype<ObjectSpace, ProbeComponent>();
    auto memberPrototype = NewPrototype<ProbeComponent>();
    GameObject* space = Build(*spacePrototype);
    GameObject* other = Build(*spacePrototype);
    EXPECT_EQ(m_engine->GetSpaces().Size(), 2u);
    std::vector<GameObjectHandle> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(Build(*memberPrototype, space)->GetHandle());
    // A member gets its space when it is initialised.
    EXPECT_EQ(members[0].Get()->Get<ProbeComponent>()->m_seenSpace, space);

    // Queued before the space and after it: both entries are skipped once the space took them.
    ComponentLog().clear();
    Objects().Destroy(members[1]);
    Objects().Destroy(space->GetHandle());
    Objects().Destroy(members[2]);
    // The middle member is deleted first, at its own entry; the space takes the rest with it.
    Objects().Update();
    for (const GameObjectHandle& member : members)
        EXPECT_FALSE(member.IsValid());
    EXPECT_EQ(ComponentLog().size(), 4u);
    // The other space moved into the freed place of the engine's list.
    ASSERT_EQ(m_engine->GetSpaces().Size(), 1u);
    EXPECT_EQ(m_engine->GetSpaces()[0], other->Get<ObjectSpace>());
    EXPECT_EQ(other->Get<ObjectSpace>()->m_listIndex, 0);
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, KeptMembersStayWhenTheSpaceIsEmptied)
{
    Start();
    auto spacePrototype = NewPrototype<ObjectSpace>();
    auto memberPrototype = NewPrototype<>();
    GameObject* space = Build(*spacePrototype);
    space->Get<ObjectSpace>()->DestroyObjectsExcept(Array<GameObjectHandle>());
    EXPECT_TRUE(Objects().GetDestroyQueue().Empty());

    std::vector<GameObject*> built;
    for (int i = 0; i < 4; ++i)
        built.push_back(Build(*memberPrototype, space));
    GameObject* kept = built[2];
    GameObjectHandle unrelated = Build(*memberPrototype)->GetHandle();
    Array<GameObjectHandle> keep{kept->GetHandle(), unrelated};

    // Outside the deletion pass everything is only queued.
    space->Get<ObjectSpace>()->DestroyObjectsExcept(keep);
    EXPECT_EQ(Objects().GetDestroyQueue().Size(), 3u);
    EXPECT_EQ(Members(space), built);
    Objects().Update();
    EXPECT_EQ(Members(space), std::vector<GameObject*>{kept});
    EXPECT_EQ(kept->m_listIndex, 0);
    EXPECT_TRUE(unrelated.IsValid());
}

TEST_F(ObjectTest, TheLastMemberFillsTheGap)
{
    Start();
    auto spacePrototype = NewPrototype<ObjectSpace>();
    auto memberPrototype = NewPrototype<>();
    GameObject* space = Build(*spacePrototype);
    GameObject* a = Build(*memberPrototype, space);
    GameObject* b = Build(*memberPrototype, space);
    GameObject* c = Build(*memberPrototype, space);
    EXPECT_EQ(b->m_listIndex, 1);
    Objects().Destroy(b->GetHandle());
    Objects().Update();
    EXPECT_EQ(Members(space), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(c->m_listIndex, 1);
}

TEST_F(ObjectTest, ASpaceWithoutAnObjectSpaceIsReported)
{
    Start();
    auto prototype = NewPrototype<ProbeComponent>();
    GameObject* notASpace = Build(*prototype);
    GameObject* object = Build(*prototype, notASpace, "Stray");
    EXPECT_EQ(m_errors.Count("Tried to add game object to a space that contained no object space"), 1u);
    // Built and initialised all the same, in no list.
    EXPECT_EQ(object->m_listIndex, -1);
    EXPECT_EQ(object->GetSpace(), notASpace);
    EXPECT_EQ(object->Get<ProbeComponent>()->m_seenSpace, notASpace);
    EXPECT_EQ(Name::FindObject(StringRange("Stray")), object);
    Objects().Destroy(object->GetHandle());
    Objects().Update();
    EXPECT_EQ(m_errors.Count(), 1u);
}
