#include "../Memory/DefaultPoolTest.h"

#include "Base/CSeObjectIndex.h"
#include "Events/CSeEventObject.h"
#include "Hierarchy/CSeEventAction.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Sync/CSeStatePropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace SE;

namespace
{
// An indexed object in the node or custom-effect table, standing in for the kinds built elsewhere.
class TestObject : public CSeIndexedObject
{
public:
    TestObject(SeUniqueID id, SeIndexType table) : CSeIndexedObject(id), m_table(table) {}
    ~TestObject() override { ++s_destroyed; }
    int32_t AddRef() override { return AddRefIn(g_pIndex->Table(m_table)); }
    int32_t Release() override { return ReleaseIn(g_pIndex->Table(m_table)); }
    static inline int s_destroyed = 0;

private:
    SeIndexType m_table;
};

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return bytes;
}

class ObjectIndexTest : public DefaultPoolTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DefaultPoolTest::SetUp());
        g_pIndex = SeNew<CSeObjectIndex>(g_DefaultPoolId);
        ASSERT_NE(g_pIndex, nullptr);
        TestObject::s_destroyed = 0;
    }
    void TearDown() override
    {
        g_pIndex->Term();
        SeDelete(g_DefaultPoolId, g_pIndex);
        g_pIndex = nullptr;
        EXPECT_EQ(DefaultPoolUsed(), 0u) << "objects leaked";
        DefaultPoolTest::TearDown();
    }

    static CSeEventAction* AddAction(SeUniqueID id)
    {
        CSeEventAction* action = SeNew<CSeEventAction>(g_DefaultPoolId, id);
        g_pIndex->Table(SeIndexType_Action).Insert(action);
        return action;
    }
    static CSeIndexTable& Table(SeIndexType type) { return g_pIndex->Table(type); }
};
} // namespace

TEST_F(ObjectIndexTest, IdsSharingABucketAreBothFound)
{
    CSeStatePropertySet* a = CSeStatePropertySet::Create(5);
    CSeStatePropertySet* b = CSeStatePropertySet::Create(5 + 193);
    CSeStatePropertySet* c = CSeStatePropertySet::Create(5 + 2 * 193);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Table(SeIndexType_State).Count(), 3u);

    for (CSeStatePropertySet* state : {a, b, c})
    {
        CSeIndexedObject* found = Table(SeIndexType_State).GetPtrAndAddRef(state->ID());
        EXPECT_EQ(found, state);
        EXPECT_EQ(state->RefCount(), 2);
        found->Release();
    }
    EXPECT_EQ(Table(SeIndexType_State).GetPtrAndAddRef(6), nullptr);
    EXPECT_EQ(Table(SeIndexType_Event).GetPtrAndAddRef(5), nullptr); // tables are separate

    // Releasing the middle of a bucket keeps the others reachable.
    EXPECT_EQ(b->Release(), 0);
    EXPECT_EQ(Table(SeIndexType_State).Count(), 2u);
    EXPECT_EQ(Table(SeIndexType_State).GetPtrAndAddRef(5 + 193), nullptr);
    CSeIndexedObject* stillThere = Table(SeIndexType_State).GetPtrAndAddRef(5 + 2 * 193);
    EXPECT_EQ(stillThere, c);
    stillThere->Release();
    a->Release();
    c->Release();
    EXPECT_EQ(Table(SeIndexType_State).Count(), 0u);
}

TEST_F(ObjectIndexTest, NodeTablesByBusFlag)
{
    TestObject* node = SeNew<TestObject>(g_DefaultPoolId, 77u, SeIndexType_Node);
    TestObject* bus = SeNew<TestObject>(g_DefaultPoolId, 77u, SeIndexType_Bus);
    Table(SeIndexType_Node).Insert(node);
    Table(SeIndexType_Bus).Insert(bus);
    EXPECT_EQ(&g_pIndex->GetNodeTable(true), &Table(SeIndexType_Bus));
    CSeIndexedObject* found = g_pIndex->GetNodeByKeyAndAddRef({77, true});
    EXPECT_EQ(found, bus);
    found->Release();
    found = g_pIndex->GetNodePtrAndAddRef(77, false);
    EXPECT_EQ(found, node);
    found->Release();
    node->Release();
    bus->Release();
    EXPECT_EQ(TestObject::s_destroyed, 2);
}

TEST_F(ObjectIndexTest, EventLinksItsActionsInOrder)
{
    CSeEventAction* a = AddAction(10);
    CSeEventAction* b = AddAction(20 + 193); // shares no bucket with the others
    CSeEventAction* c = AddAction(30);

    CSeEventObject* event = CSeEventObject::Create(1000);
    ASSERT_NE(event, nullptr);
    std::vector<uint8_t> body = Words({1000, 3, 30, 10, 20 + 193});
    ASSERT_EQ(event->ReadFromBank(body.data(), static_cast<uint32_t>(body.size())), SE_Success);
    event->AddToIndex();

    EXPECT_EQ(event->FirstAction(), c);
    EXPECT_EQ(c->m_pNextAction, a);
    EXPECT_EQ(a->m_pNextAction, b);
    EXPECT_EQ(b->m_pNextAction, nullptr);
    for (CSeEventAction* action : {a, b, c})
        EXPECT_EQ(action->RefCount(), 2);

    CSeIndexedObject* found = Table(SeIndexType_Event).GetPtrAndAddRef(1000);
    EXPECT_EQ(found, event);
    found->Release();

    // The banks drop their references: the event goes, and with it the actions.
    a->Release();
    b->Release();
    c->Release();
    EXPECT_EQ(Table(SeIndexType_Action).Count(), 3u);
    EXPECT_EQ(event->Release(), 0);
    EXPECT_EQ(Table(SeIndexType_Event).Count(), 0u);
    EXPECT_EQ(Table(SeIndexType_Action).Count(), 0u);
}

TEST_F(ObjectIndexTest, EventReadFailures)
{
    CSeEventAction* shared = AddAction(10);
    CSeEventAction* other = AddAction(11);
    CSeEventObject* owner = CSeEventObject::Create(1);
    std::vector<uint8_t> ownerBody = Words({1, 1, 10});
    ASSERT_EQ(owner->ReadFromBank(ownerBody.data(), static_cast<uint32_t>(ownerBody.size())), SE_Success);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> body;
        SERESULT expected;
    };
    std::vector<Case> cases = {
        {"action id 0", Words({2, 2, 11, 0}), SE_InvalidID},
        {"action not loaded", Words({2, 2, 11, 99}), SE_Fail},
        {"action of another event", Words({2, 2, 11, 10}), SE_Fail},
        {"same action twice", Words({2, 2, 11, 11}), SE_Fail},
        {"count beyond the body", Words({2, 5, 11}), SE_Fail},
        {"no count", Words({2}), SE_Fail},
        {"empty body", {}, SE_Fail},
    };
    for (const Case& c : cases)
    {
        CSeEventObject* event = CSeEventObject::Create(2);
        EXPECT_EQ(event->ReadFromBank(c.body.data(), static_cast<uint32_t>(c.body.size())), c.expected) << c.what;
        // The failed event is released without ever entering the index; what it linked is let go.
        EXPECT_EQ(event->Release(), 0) << c.what;
        EXPECT_EQ(other->RefCount(), 1) << c.what;
        EXPECT_EQ(other->m_bListed, false) << c.what;
        EXPECT_EQ(shared->RefCount(), 2) << c.what;
    }
    EXPECT_EQ(owner->FirstAction(), shared);

    CSeEventObject* empty = CSeEventObject::Create(3);
    std::vector<uint8_t> emptyBody = Words({3, 0});
    EXPECT_EQ(empty->ReadFromBank(emptyBody.data(), static_cast<uint32_t>(emptyBody.size())), SE_Success);
    EXPECT_EQ(empty->FirstAction(), nullptr);

    empty->Release();
    owner->Release();
    shared->Release();
    other->Release();
}

TEST_F(ObjectIndexTest, StateReadsItsPropertyBundle)
{
    CSeStatePropertySet* none = CSeStatePropertySet::Create(1);
    const uint8_t emptyBody[] = {1, 0, 0, 0, 0};
    EXPECT_EQ(none->ReadFromBank(emptyBody, sizeof(emptyBody)), SE_Success);
    EXPECT_EQ(none->Properties().Count(), 0u);

    // Two properties: volume -6 dB (f32) and loop count 3 (i32).
    float volume = -6.0f;
    uint8_t volumeBytes[4];
    std::memcpy(volumeBytes, &volume, 4);
    const uint8_t body[] = {
        2, 0, 0, 0, 2, 0, 7, volumeBytes[0], volumeBytes[1], volumeBytes[2], volumeBytes[3], 3, 0, 0, 0};
    CSeStatePropertySet* state = CSeStatePropertySet::Create(2);
    ASSERT_EQ(state->ReadFromBank(body, sizeof(body)), SE_Success);
    const SePropertyBundle& props = state->Properties();
    ASSERT_EQ(props.Count(), 2u);
    EXPECT_EQ(props.IdAt(0), 0);
    EXPECT_EQ(props.IdAt(1), 7);
    float readVolume = 0;
    int32_t loops = 0;
    EXPECT_TRUE(props.GetFloat(0, readVolume));
    EXPECT_FLOAT_EQ(readVolume, -6.0f);
    EXPECT_TRUE(props.GetInt(7, loops));
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(props.GetFloat(3, readVolume));
    EXPECT_EQ(SePropertyBundle::ValuesOffset(2), 4u);
    EXPECT_EQ(SePropertyBundle::ValuesOffset(3), 4u);
    EXPECT_EQ(SePropertyBundle::ValuesOffset(4), 8u);

    // Truncated bodies fail without reading past their end.
    for (uint32_t size : {0u, 3u, 4u, 6u, 10u, 14u})
        EXPECT_EQ(state->ReadFromBank(body, size), SE_Fail) << size;
    EXPECT_EQ(state->Properties().Count(), 0u);

    none->Release();
    state->Release();
}

TEST_F(ObjectIndexTest, StateBundleOutOfMemoryGivesFiftyTwo)
{
    CSeStatePropertySet* state = CSeStatePropertySet::Create(9);
    SeMemPoolId pool = g_DefaultPoolId;
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 3208, 1, SeMallocAlloc); // 12 usable bytes
    std::vector<uint8_t> body = {9, 0, 0, 0, 4, 0, 2, 3, 4};
    body.resize(body.size() + 16, 0);
    EXPECT_EQ(state->ReadFromBank(body.data(), static_cast<uint32_t>(body.size())), SE_InsufficientMemory);
    MemoryMgr::DestroyPool(g_DefaultPoolId);
    g_DefaultPoolId = pool;
    state->Release();
}

TEST_F(ObjectIndexTest, TermReleasesRunTimeObjectsOnly)
{
    const SeUniqueID runtime = SE_RUNTIME_ID_BIT | 5;
    TestObject* runtimeNode = SeNew<TestObject>(g_DefaultPoolId, runtime, SeIndexType_Node);
    TestObject* runtimeNodeSameBucket = SeNew<TestObject>(g_DefaultPoolId, runtime + 193, SeIndexType_Node);
    TestObject* bankNode = SeNew<TestObject>(g_DefaultPoolId, 5u, SeIndexType_Node);
    TestObject* runtimeEffect = SeNew<TestObject>(g_DefaultPoolId, runtime, SeIndexType_FxCustom);
    TestObject* heldEffect = SeNew<TestObject>(g_DefaultPoolId, runtime + 1, SeIndexType_FxCustom);
    TestObject* runtimeBus = SeNew<TestObject>(g_DefaultPoolId, runtime, SeIndexType_Bus);
    for (TestObject* object : {runtimeNode, runtimeNodeSameBucket, bankNode})
        Table(SeIndexType_Node).Insert(object);
    Table(SeIndexType_FxCustom).Insert(runtimeEffect);
    Table(SeIndexType_FxCustom).Insert(heldEffect);
    Table(SeIndexType_Bus).Insert(runtimeBus);
    heldEffect->AddRef(); // a voice still uses it

    g_pIndex->Term();
    EXPECT_EQ(TestObject::s_destroyed, 3);
    EXPECT_EQ(Table(SeIndexType_Node).Count(), 1u);
    EXPECT_EQ(Table(SeIndexType_FxCustom).Count(), 1u);
    EXPECT_EQ(heldEffect->RefCount(), 1);
    EXPECT_EQ(runtimeBus->RefCount(), 1);

    heldEffect->Release();
    bankNode->Release();
    runtimeBus->Release();
    EXPECT_EQ(TestObject::s_destroyed, 6);
}

TEST_F(ObjectIndexTest, ConcurrentLookupsAndReleasesKeepCountsExact)
{
    constexpr int Objects = 400;
    for (int i = 0; i < Objects; ++i)
        Table(SeIndexType_Layer)
            .Insert(SeNew<TestObject>(g_DefaultPoolId, static_cast<SeUniqueID>(i + 1), SeIndexType_Layer));

    auto reader = []
    {
        for (int round = 0; round < 20; ++round)
            for (int i = 0; i < Objects; ++i)
                if (CSeIndexedObject* object = Table(SeIndexType_Layer).GetPtrAndAddRef(static_cast<SeUniqueID>(i + 1)))
                    object->Release();
    };
    std::thread r1(reader), r2(reader);
    // Meanwhile drop the creation reference of every odd object.
    for (int i = 0; i < Objects; i += 2)
        if (CSeIndexedObject* object = Table(SeIndexType_Layer).GetPtrAndAddRef(static_cast<SeUniqueID>(i + 1)))
        {
            object->Release();
            object->Release();
        }
    r1.join();
    r2.join();
    EXPECT_EQ(Table(SeIndexType_Layer).Count(), static_cast<uint32_t>(Objects / 2));
    EXPECT_EQ(TestObject::s_destroyed, Objects / 2);
    for (int i = 1; i < Objects; i += 2)
    {
        CSeIndexedObject* object = Table(SeIndexType_Layer).GetPtrAndAddRef(static_cast<SeUniqueID>(i + 1));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->RefCount(), 2);
        object->Release();
        object->Release();
    }
    EXPECT_EQ(Table(SeIndexType_Layer).Count(), 0u);
}
