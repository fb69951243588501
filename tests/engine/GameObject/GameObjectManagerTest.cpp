#include "ObjectTestSupport.h"

#include "GameObject/Name.h"
#include "GameObject/ObjectSpace.h"
#include "Resource/Resource.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "ErrorCapture.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

struct Handled {
    u32 id = 0;
    u16 index = 0;
};

}

TEST(HandleTable, SlotsAreHandedOutAsTheTableGrows)
{
    // A table of its own, as the object table is at the start of a run.
    MetaHandleHolder table(0);
    std::vector<Handled> objects(70000);
    struct Case {
        std::size_t object;
        u32 id;
        u16 index;
        u32 slots;
    };
    const Case cases[] = {
        {0, 1, 14, 15},
        {14, 15, 0, 15},
        {15, 16, 36, 37},
        {36, 37, 15, 37},
        {37, 38, 69, 70},
    };
    std::size_t taken = 0;
    for (const Case& c : cases) {
        while (taken <= c.object)
            table.Acquire(&objects[taken++]);
        EXPECT_EQ(objects[c.object].id, c.id);
        EXPECT_EQ(objects[c.object].index, c.index);
        EXPECT_EQ(table.SlotCount(), c.slots);
    }
    // Growth stops at the last index a handle can carry; the table refuses the next object with
    // a report and leaves it without a slot rather than wrap onto another object's.
    TestSupport::ErrorCapture errors;
    while (taken < objects.size() && table.Acquire(&objects[taken]))
        ++taken;
    EXPECT_EQ(taken, MetaHandleHolder::MaxSlots);
    EXPECT_EQ(table.SlotCount(), MetaHandleHolder::MaxSlots);
    EXPECT_EQ(objects[taken].id, 0xFFFFFFFFu);
    EXPECT_EQ(objects[taken].index, 0xFFFF);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_NE(
        errors.Errors()[0].find("handle table of 'an unregistered type' is full: at most 65535"), std::string::npos)
        << errors.Errors()[0];
    for (std::size_t i = 0; i < taken; ++i)
        ASSERT_EQ(table.Get(objects[i].id, objects[i].index), &objects[i]) << i;
    // A released slot is the next one taken.
    u16 freed = objects[100].index;
    table.Release(&objects[100]);
    EXPECT_EQ(objects[100].index, 0xFFFF);
    EXPECT_TRUE(table.Acquire(&objects[taken]));
    EXPECT_EQ(objects[taken].index, freed);
}

TEST_F(ObjectTest, StaleHandlesAreReportedAndNeverReachANewOccupant)
{
    Start();
    auto prototype = NewPrototype<ProbeComponent>();
    GameObject* object = Build(*prototype);
    GameObjectHandle stale = object->GetHandle();
    EXPECT_EQ(GameObjectManager::Get(stale), object);
    Objects().Destroy(stale);
    Objects().Update();

    // The freed slot is reused at once, under a new id.
    GameObject* successor = Build(*prototype);
    EXPECT_EQ(successor->GetHandle().m_index, stale.m_index);
    EXPECT_NE(successor->GetHandle().m_id, stale.m_id);

    const GameObjectHandle never;
    for (const GameObjectHandle& handle : {stale, never}) {
        m_errors.Clear();
        EXPECT_FALSE(GameObjectManager::IsValid(handle));
        EXPECT_EQ(handle.Get(), nullptr);
        EXPECT_EQ(GameObjectManager::Get(handle), nullptr);
        EXPECT_EQ(m_errors.Count("Tried to get destroyed object!"), 2u);
        // Destroying through a stale handle is silently ignored.
        m_errors.Clear();
        Objects().Destroy(handle);
        EXPECT_EQ(m_errors.Count(), 0u);
        EXPECT_TRUE(Objects().GetDestroyQueue().Empty());
    }
    EXPECT_TRUE(successor->GetHandle().IsValid());
}

TEST_F(ObjectTest, DestructionWaitsForTheEndOfTheFrameButTheNameGoesAtOnce)
{
    Start();
    auto prototype = NewPrototype<ProbeComponent>();
    GameObject* object = Build(*prototype, nullptr, "Lamp");
    GameObjectHandle handle = object->GetHandle();

    Objects().Destroy(handle);
    Objects().Destroy(handle);
    EXPECT_EQ(Name::FindObject(StringRange("Lamp")), nullptr);
    EXPECT_TRUE(object->GetNameText().Empty());
    EXPECT_TRUE(GameObjectManager::IsValid(handle));
    EXPECT_EQ(Objects().GetDestroyQueue().Size(), 2u);
    EXPECT_TRUE(ComponentLog().size() == 1u);

    Objects().Update();
    EXPECT_FALSE(GameObjectManager::IsValid(handle));
    EXPECT_TRUE(Objects().GetDestroyQueue().Empty());
    // Queued twice, deleted once.
    EXPECT_EQ(ComponentLog().size(), 2u);
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, DestructionDuringTheDeletionPassIsImmediate)
{
    Start();
    auto prototype = NewPrototype<ProbeComponent>();
    GameObject* first = Build(*prototype);
    GameObject* second = Build(*prototype);
    GameObject* third = Build(*prototype);
    GameObjectHandle secondHandle = second->GetHandle();
    std::string secondId = std::to_string(second->GetUniqueId());
    std::string firstId = std::to_string(first->GetUniqueId());
    // first takes second with it; third destroys itself (and so would be deleted again).
    first->Get<ProbeComponent>()->m_destroyOnUninitialize = secondHandle;
    third->Get<ProbeComponent>()->m_destroyOnUninitialize = third->GetHandle();

    ComponentLog().clear();
    Objects().Destroy(first->GetHandle());
    Objects().Destroy(secondHandle);
    Objects().Destroy(third->GetHandle());
    Objects().Update();
    // second was deleted while first was; its own queue entry was skipped.
    ASSERT_EQ(ComponentLog().size(), 3u);
    EXPECT_EQ(ComponentLog()[0], "-ProbeComponent " + firstId);
    EXPECT_EQ(ComponentLog()[1], "-ProbeComponent " + secondId);
    EXPECT_FALSE(secondHandle.IsValid());
    EXPECT_FALSE(Objects().IsBusy());
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, DestroyAllDeletesEveryLiveObjectOnce)
{
    Start();
    auto spacePrototype = NewPrototype<ObjectSpace, ProbeComponent>();
    auto memberPrototype = NewPrototype<ProbeComponent>();
    GameObject* space = Build(*spacePrototype);
    for (int i = 0; i < 3; ++i)
        Build(*memberPrototype, space);
    Build(*memberPrototype);
    // A queued entry is left alone and skipped later.
    Objects().Destroy(space->Get<ObjectSpace>()->GetObjects()[1]->GetHandle());

    Objects().DestroyAll();
    EXPECT_EQ(UsedSlots(GetMetaData<GameObject>()), 0u);
    EXPECT_EQ(ComponentLog().size(), 5u * 2u);
    EXPECT_EQ(Objects().GetDestroyQueue().Size(), 1u);
    Objects().Update();
    EXPECT_EQ(ComponentLog().size(), 5u * 2u);
    EXPECT_TRUE(m_engine->GetSpaces().Empty());
}

TEST_F(ObjectTest, ObjectsAreMadeFromPrototypeFilesByName)
{
    WritePrototype("Lantern", "    ProbeComponent = { value = 7, },");
    Start();
    GameObject* lantern = Create("Lantern", nullptr, "Lantern1");
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->GetProtoName(), StringRange("Lantern"));
    EXPECT_EQ(lantern->Get<ProbeComponent>()->m_value, 7);
    EXPECT_EQ(lantern->GetPrototype(), Prototype("Lantern"));
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());

    EXPECT_EQ(Create("Missing"), nullptr);
    EXPECT_TRUE(m_errors.Contains("Missing.trr"));
}

TEST_F(ObjectTest, DataFilesCannotMakeAnEngineOrAManager)
{
    Write("Manager.trr", "resource = {\n  GameObjectManager = { },\n}\n");
    Write("Engine.trr", "resource = {\n  Engine = { },\n}\n");
    Start();
    auto prototype = NewPrototype<>();
    GameObjectHandle survivor = Build(*prototype)->GetHandle();
    // Reading them again after the objects exist changes nothing.
    m_resources->GetResource(StringRange("Manager.trr"))->Reload();
    m_resources->GetResource(StringRange("Engine.trr"))->Reload();
    EXPECT_EQ(m_errors.Count("Cannot new uinstantiable class"), 4u) << Reports();
    EXPECT_TRUE(survivor.IsValid());
    EXPECT_EQ(Engine::Instance(), m_engine.get());
}
