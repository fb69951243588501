#include "ObjectTestSupport.h"

#include "Audio/AudioListener.h"
#include "GameObject/Children.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Physics/Collider.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderBox.h"
#include "Physics/ColliderSphere.h"
#include "Physics/RigidBody.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace Orlavane;

TEST_F(ObjectTest, ComponentTypesHoldTheirFixedIndices)
{
    const char* const order[] = {
        "TimeSpace",
        "Children",
        "ObjectSpace",
        "Transform",
        "AnalyticsSpace",
        "ProjectedPlayer",
        "PlayerController",
        "Trigger3D",
        "Animation",
        "Timeline",
        "Rail",
        "RailPlayer",
        "RotatingComponent",
        "LevelPortal",
        "LevelRequirements",
        "GameplaySpace",
        "Background2DComponent",
        "PixelController",
        "ActionList",
        "Projected",
        "ProjectedSpace",
        "Camera",
        "RenderComponent",
        "PointLight",
        "GraphicsSpace",
        "InputSpace",
        "RigidBody",
        "Collider",
        "PhysicsSpace",
        "Browser",
        "BrowserOutputComponent",
        "AudioObject",
        "AudioListener",
    };
    MetaComposite* table = GetMetaData<GameObject>()->FindComponent<MetaComposite>();
    ASSERT_NE(table, nullptr);
    // The test program's own component types follow the game's.
    ASSERT_GE(table->m_components.Size(), std::size(order));
    EXPECT_EQ(GameObject::ComponentCount(), table->m_components.Size());
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_STREQ(table->m_components[i]->TypeName(), order[i]);
        EXPECT_EQ(MetaData::FindByName(StringRange(order[i]))->ComponentId(), static_cast<i32>(i));
    }
    // The shapes answer to the collider's index and are listed in the order they registered.
    MetaComponent* collider = GetMetaData<Collider>()->FindComponent<MetaComponent>();
    ASSERT_EQ(collider->m_derivedTypes.Size(), 3u);
    EXPECT_STREQ(collider->m_derivedTypes[0]->TypeName(), "ColliderSphere");
    EXPECT_STREQ(collider->m_derivedTypes[1]->TypeName(), "ColliderAABB");
    EXPECT_STREQ(collider->m_derivedTypes[2]->TypeName(), "ColliderBox");
    EXPECT_EQ(GetMetaData<ColliderBox>()->ComponentId(), 27);
    // Each component type has a handle table of its own.
    EXPECT_NE(GetMetaData<ColliderBox>()->FindComponent<MetaHandleHolder>(),
        GetMetaData<Collider>()->FindComponent<MetaHandleHolder>());
    EXPECT_TRUE(StartupErrors().empty()) << ::testing::PrintToString(StartupErrors());
}

TEST_F(ObjectTest, BlockHoldsTheTableThenTheComponentsInIndexOrder)
{
    Start();
    auto empty = NewPrototype<>();
    GameObject* bare = Build(*empty);
    for (u32 i = 0; i < GameObject::ComponentCount(); ++i)
        EXPECT_EQ(bare->Components()[i], nullptr);

    // Set in the reverse of index order; laid out in index order all the same.
    auto prototype = NewPrototype<LaterProbe, ProbeComponent, RigidBody, Transform>("Probe");
    GameObject* object = Build(*prototype);
    auto* block = reinterpret_cast<unsigned char*>(object);
    std::uintptr_t previousEnd = reinterpret_cast<std::uintptr_t>(object->Components() + GameObject::ComponentCount());
    MetaData* const expected[] = {
        GetMetaData<Transform>(), GetMetaData<RigidBody>(), GetMetaData<ProbeComponent>(), GetMetaData<LaterProbe>()};
    std::size_t seen = 0;
    for (u32 i = 0; i < GameObject::ComponentCount(); ++i) {
        ObjectComponent* component = object->Components()[i];
        if (!component)
            continue;
        ASSERT_LT(seen, std::size(expected));
        EXPECT_EQ(component->GetMeta(), expected[seen++]);
        auto at = reinterpret_cast<std::uintptr_t>(component);
        EXPECT_EQ(at % 16, 0u);
        EXPECT_GE(at, previousEnd);
        EXPECT_LT(at, previousEnd + 16);
        previousEnd = at + component->GetMeta()->Size();
        EXPECT_EQ(component->GetOwner(), object);
        EXPECT_NE(component->GetHandle().m_id, 0xFFFFFFFFu);
        // Not the prototype's own component.
        EXPECT_NE(component, prototype->GetComponents()[i]);
    }
    EXPECT_EQ(seen, std::size(expected));
    EXPECT_GT(previousEnd, reinterpret_cast<std::uintptr_t>(block));

    // Initialised in table order, each seeing the earlier siblings, before the prototype name is set.
    ProbeComponent* probe = object->Get<ProbeComponent>();
    EXPECT_TRUE(object->Get<LaterProbe>()->m_sawEarlierSibling);
    EXPECT_EQ(probe->m_seenEngine, m_engine.get());
    EXPECT_EQ(probe->m_seenSpace, nullptr);
    EXPECT_TRUE(probe->m_seenProtoName.Empty());
    EXPECT_EQ(object->GetProtoName(), StringRange("Probe"));
    std::string id = std::to_string(object->GetUniqueId());
    EXPECT_EQ(ComponentLog(), (std::vector<std::string>{"+ProbeComponent " + id, "+LaterProbe " + id}));

    // Uninitialised in the same order, not the reverse.
    ComponentLog().clear();
    Objects().Destroy(object->GetHandle());
    Objects().Update();
    EXPECT_EQ(ComponentLog(), (std::vector<std::string>{"-ProbeComponent " + id, "-LaterProbe " + id}));
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, HasAndGetAnswerByTypeAndRefinement)
{
    Start();
    auto prototype = NewPrototype<ColliderBox, Transform>();
    GameObject* object = Build(*prototype);

    struct Case {
        MetaData* type;
        bool has;
        bool gets;
    };
    const Case cases[] = {
        {GetMetaData<Transform>(), true, true},
        {GetMetaData<Collider>(), true, true},
        {GetMetaData<ColliderBox>(), true, true},
        // The slot holds another shape: Has says no, Get gives the slot's component untested.
        {GetMetaData<ColliderSphere>(), false, true},
        {GetMetaData<RigidBody>(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->TypeName());
        m_errors.Clear();
        EXPECT_EQ(object->Has(c.type), c.has);
        EXPECT_EQ(m_errors.Count(), 0u);
        EXPECT_EQ(object->Get(c.type) != nullptr, c.gets);
        EXPECT_EQ(m_errors.Count(), c.gets ? 0u : 1u);
    }
    EXPECT_TRUE(m_errors.Contains("Contained no component named 'RigidBody'"));

    // Viewed as a type, the slot gives only what it holds, on the object and on its prototype: a
    // box is never handed out as a sphere.
    struct Viewed {
        const char* type;
        ObjectComponent* onObject;
        ObjectComponent* onPrototype;
        bool held;
    };
    m_errors.Clear();
    const Viewed views[] = {
        {"Collider", object->Get<Collider>(), prototype->GetComponent<Collider>(), true},
        {"ColliderBox", object->Get<ColliderBox>(), prototype->GetComponent<ColliderBox>(), true},
        {"ColliderSphere", object->Get<ColliderSphere>(), prototype->GetComponent<ColliderSphere>(), false},
        {"ColliderAABB", object->Get<ColliderAABB>(), prototype->GetComponent<ColliderAABB>(), false},
    };
    for (const Viewed& v : views) {
        SCOPED_TRACE(v.type);
        EXPECT_EQ(v.onObject, v.held ? object->Get(GetMetaData<Collider>()) : nullptr);
        EXPECT_EQ(v.onPrototype, v.held ? prototype->GetComponents()[GetMetaData<Collider>()->ComponentId()] : nullptr);
        EXPECT_EQ(m_errors.Contains("Contained no component named '" + std::string(v.type) + "'"), !v.held);
    }

    // Types that are no component types, including one that is a component of another composite.
    m_errors.Clear();
    EXPECT_FALSE(object->Has<String>());
    EXPECT_EQ(object->Get(GetMetaData<MetaComposite>()), nullptr);
    EXPECT_TRUE(m_errors.Contains("Tried to Has<String>() when String is not a component of GameObject"));
    EXPECT_TRUE(m_errors.Contains("Tried to Get<MetaComposite>() when MetaComposite is not a component of GameObject"));

    // A prototype's component has no siblings.
    EXPECT_FALSE(prototype->GetComponent<Transform>()->HasSibling<Collider>());
    EXPECT_TRUE(object->Get<Transform>()->HasSibling<Collider>());
}

TEST_F(ObjectTest, UniqueIdsFollowOneAnotherWhateverIsDestroyed)
{
    Start();
    auto prototype = NewPrototype<ProbeComponent>();
    GameObject* first = Build(*prototype);
    u64 firstId = first->GetUniqueId();
    Objects().Destroy(first->GetHandle());
    Objects().Update();
    GameObject* second = Build(*prototype);
    GameObject* third = Build(*prototype);
    EXPECT_EQ(second->GetUniqueId(), firstId + 1);
    EXPECT_EQ(third->GetUniqueId(), firstId + 2);
}

TEST_F(ObjectTest, EveryComponentOfAPrototypeIsCopiedIntoItsOwnSlotHoweverManyItHolds)
{
    Start();
    struct Case {
        const char* what;
        std::unique_ptr<GameObjectPrototype> prototype;
    };
    Case cases[] = {
        {"none", NewPrototype<>()},
        {"one", NewPrototype<Transform>()},
        {"one late in the table", NewPrototype<RoundProbe>()},
        {"a few", NewPrototype<LaterProbe, ProbeComponent, RigidBody, Transform>()},
        {"eight",
            NewPrototype<TimeSpace, Children, Transform, RigidBody, ColliderBox, AudioListener, ProbeComponent,
                LaterProbe>()},
        {"nine",
            NewPrototype<TimeSpace, Children, Transform, RigidBody, ColliderBox, AudioListener, ProbeComponent,
                LaterProbe, RoundProbe>()},
        {"ten",
            NewPrototype<TimeSpace, Children, ObjectSpace, Transform, RigidBody, ColliderBox, AudioListener,
                ProbeComponent, LaterProbe, SquareProbe>()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (ProbeComponent* probe = c.prototype->GetComponent<ProbeComponent>())
            probe->m_value = 7;
        GameObject* object = Build(*c.prototype);
        ASSERT_NE(object, nullptr);
        const Array<ObjectComponent*>& source = c.prototype->GetComponents();
        for (u32 i = 0; i < GameObject::ComponentCount(); ++i) {
            ObjectComponent* component = object->Components()[i];
            ObjectComponent* from = i < source.Size() ? source[i] : nullptr;
            ASSERT_EQ(component != nullptr, from != nullptr) << i;
            if (!component)
                continue;
            EXPECT_NE(component, from) << i;
            EXPECT_EQ(component->GetMeta(), from->GetMeta()) << i;
            EXPECT_EQ(component->GetOwner(), object) << i;
        }
        if (c.prototype->GetComponent<ProbeComponent>()) {
            EXPECT_EQ(object->Get<ProbeComponent>()->m_value, 7);
        }
        Objects().Destroy(object->GetHandle());
        Objects().Update();
    }
    EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
}

TEST_F(ObjectTest, AFailingInitialisationLeavesNothingBehind)
{
    Start();
    auto spacePrototype = NewPrototype<ObjectSpace>();
    GameObject* space = Build(*spacePrototype);
    auto prototype = NewPrototype<ProbeComponent, LaterProbe>();
    u32 objects = UsedSlots(GetMetaData<GameObject>());
    u32 probes = UsedSlots(GetMetaData<ProbeComponent>());
    u32 laterProbes = UsedSlots(GetMetaData<LaterProbe>());

    LaterProbe::s_failNextInitialize = true;
    EXPECT_THROW(Build(*prototype, space, "Doomed"), std::bad_alloc);
    // The component initialised before the failure was uninitialised again.
    ASSERT_EQ(ComponentLog().size(), 2u);
    EXPECT_EQ(ComponentLog()[0].substr(0, 15), "+ProbeComponent");
    EXPECT_EQ(ComponentLog()[1].substr(0, 15), "-ProbeComponent");
    EXPECT_EQ(UsedSlots(GetMetaData<GameObject>()), objects);
    EXPECT_EQ(UsedSlots(GetMetaData<ProbeComponent>()), probes);
    EXPECT_EQ(UsedSlots(GetMetaData<LaterProbe>()), laterProbes);
    EXPECT_TRUE(space->Get<ObjectSpace>()->GetObjects().Empty());
    EXPECT_EQ(Name::FindObject(StringRange("Doomed")), nullptr);

    GameObject* object = Build(*prototype, space, "Kept");
    EXPECT_EQ(space->Get<ObjectSpace>()->GetObjects().Size(), 1u);
    EXPECT_EQ(Name::FindObject(StringRange("Kept")), object);
}

TEST_F(ObjectTest, AFullHandleTableRefusesTheNextObject)
{
    Start();
    auto prototype = NewPrototype<>();
    std::vector<GameObjectHandle> handles;
    // Slot index 0xFFFF means "no slot", so at most 65535 objects live at once; the next one is
    // reported and not built.
    m_errors.Clear();
    while (GameObject* object = Build(*prototype))
        handles.push_back(object->GetHandle());
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_EQ(
        m_errors.Count("The handle table of 'GameObject' is full: at most 65535 of its objects live at once."), 1u);
    MetaHandleHolder* table = GetMetaData<GameObject>()->FindComponent<MetaHandleHolder>();
    EXPECT_EQ(table->SlotCount(), MetaHandleHolder::MaxSlots);
    EXPECT_EQ(UsedSlots(GetMetaData<GameObject>()), MetaHandleHolder::MaxSlots);
    // Nothing was wrapped onto another object.
    for (const GameObjectHandle& handle : handles)
        ASSERT_EQ(handle.Get()->GetHandle(), handle);

    Objects().Destroy(handles.front());
    Objects().Update();
    GameObject* again = Build(*prototype);
    EXPECT_EQ(again->GetHandle().m_index, handles.front().m_index);
    EXPECT_FALSE(handles.front().IsValid());
    Objects().DestroyAll();
    EXPECT_EQ(UsedSlots(GetMetaData<GameObject>()), 0u);
}

TEST_F(ObjectTest, AFullComponentHandleTableRefusesTheObjectBeforeAnythingIsBuilt)
{
    Start();
    auto prototype = NewPrototype<ProbeComponent>();
    // Stand-ins fill the component type's table to its last slot.
    MetaHandleHolder* probes = GetMetaData<ProbeComponent>()->FindComponent<MetaHandleHolder>();
    std::vector<std::array<unsigned char, sizeof(ProbeComponent)>> standIns(MetaHandleHolder::MaxSlots);
    const u32 filled = MetaHandleHolder::MaxSlots - UsedSlots(GetMetaData<ProbeComponent>());
    for (u32 i = 0; i < filled; ++i)
        ASSERT_TRUE(probes->Acquire(standIns[i].data()));
    const u32 objects = UsedSlots(GetMetaData<GameObject>());
    m_errors.Clear();
    ComponentLog().clear();

    EXPECT_EQ(Build(*prototype, nullptr, "Refused"), nullptr);
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_EQ(
        m_errors.Count("The handle table of 'ProbeComponent' is full: at most 65535 of its objects live at once."), 1u);
    EXPECT_TRUE(ComponentLog().empty());
    EXPECT_EQ(UsedSlots(GetMetaData<GameObject>()), objects);
    EXPECT_EQ(Name::FindObject(StringRange("Refused")), nullptr);

    probes->Release(standIns[0].data());
    GameObject* built = Build(*prototype, nullptr, "Built");
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->Get<ProbeComponent>()->GetHandle().m_index, 0xFFFF);
    for (u32 i = 1; i < filled; ++i)
        probes->Release(standIns[i].data());
}
