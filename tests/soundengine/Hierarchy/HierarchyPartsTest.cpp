// Parts of the hierarchy on their own, over a pool and the object index: limiters, counts up the
// chains when memory runs out, source descriptions, loops, source records and action values.
#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "BankItems.h"
#include "Hierarchy/Actions/CSeSeekAction.h"
#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/Playback/CSeInstanceLimiter.h"
#include "Hierarchy/Nodes/CSeSoundNode.h"
#include "Hierarchy/Nodes/SeNodeActivity.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "LowerEngine/Sources/SeLoopPosition.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

using namespace SE;
using namespace SE::Tools;

class HierarchyParts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SePoolTableSettings settings{4};
        ASSERT_EQ(MemoryMgr::Init(&settings), SE_Success);
        g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 256 * 1024, 64, SeMallocAlloc);
        g_pIndex = SeNew<CSeObjectIndex>(g_DefaultPoolId);
    }
    void TearDown() override
    {
        SeDelete(g_DefaultPoolId, g_pIndex);
        g_pIndex = nullptr;
        MemoryMgr::Term();
        g_DefaultPoolId = SE_INVALID_POOL_ID;
    }

    // Takes every block the default pool has left; Give hands them back.
    void Exhaust()
    {
        while (void* block = MemoryMgr::Malloc(g_DefaultPoolId, 16))
            m_taken.push_back(block);
    }
    void Give()
    {
        for (void* block : m_taken)
            MemoryMgr::Free(g_DefaultPoolId, block);
        m_taken.clear();
    }

    std::vector<void*> m_taken;
};

TEST_F(HierarchyParts, ALimiterFindsAnEntryWhoseKeyMovedBehindItsBack)
{
    CSeInstanceLimiter limiter(3, false, false);
    SeLimiterEntry entries[4];
    for (SeUInt32 i = 0; i < 4; ++i)
    {
        entries[i].m_priority = 10.0f * i;
        entries[i].m_serial = i;
        ASSERT_EQ(limiter.Insert(&entries[i], CSeInstanceLimiter::Kind_Global), SE_Success);
    }
    EXPECT_EQ(limiter.At(0), &entries[3]);
    EXPECT_EQ(limiter.At(3), &entries[0]);
    limiter.UpdatePriority(35.0f, &entries[1]);
    EXPECT_EQ(limiter.At(0), &entries[1]);
    // A priority changed without the limiter: the entry is still found, and only it is removed.
    entries[2].m_priority = 99.0f;
    limiter.Remove(&entries[2]);
    ASSERT_EQ(limiter.Count(), 3u);
    for (SeUInt32 i = 0; i < limiter.Count(); ++i)
        EXPECT_NE(limiter.At(i), &entries[2]);
    limiter.Term();
}

TEST_F(HierarchyParts, KillNewestOrdersTiesNewestLast)
{
    SeLimiterEntry older{50.0f, 1}, newer{50.0f, 2};
    CSeInstanceLimiter limiter(1, false, false);
    limiter.Insert(&older, CSeInstanceLimiter::Kind_Global);
    limiter.Insert(&newer, CSeInstanceLimiter::Kind_Global);
    EXPECT_EQ(limiter.At(1), &older) << "without kill-newest the older goes first";
    limiter.SetKillNewest(true);
    EXPECT_EQ(limiter.At(1), &newer);
    limiter.Term();
}

TEST_F(HierarchyParts, ACountThatRunsOutOfMemoryUpTheChainIsUndoneWhole)
{
    // The sound routes to the bus itself and has the actor-mixer as parent.
    CSeBusNode* bus = CSeBusNode::Create(0x100);
    CSeActorMixerNode* mixer = CSeActorMixerNode::Create(0x400);
    CSeSoundNode* sound = CSeSoundNode::Create(0x200);
    sound->AddRef();
    ASSERT_EQ(mixer->AttachChild(sound), SE_Success);
    sound->AddRef();
    ASSERT_EQ(bus->AttachChild(sound), SE_Success);

    // The sound and the bus keep a count, the actor-mixer has none left.
    SePlayCountParams held;
    ASSERT_EQ(sound->AddPlayCount(held), SE_Success);
    SePlayCountParams parentOnly;
    parentOnly.propagation = 0;
    mixer->RemovePlayCount(parentOnly);
    ASSERT_EQ(mixer->Activity(), nullptr);
    ASSERT_EQ(bus->PlayCount(), 1u);

    // The bus counts, then the actor-mixer's record cannot be made: both counts are taken back.
    Exhaust();
    SePlayCountParams failing;
    EXPECT_EQ(sound->AddPlayCount(failing), SE_InsufficientMemory);
    Give();
    EXPECT_EQ(sound->PlayCount(), 1u);
    EXPECT_EQ(bus->PlayCount(), 1u);
    EXPECT_EQ(mixer->Activity(), nullptr);

    // Counts never wrap below 0.
    SePlayCountParams extra;
    extra.propagation = 0;
    sound->RemovePlayCount(extra);
    sound->RemovePlayCount(extra);
    EXPECT_EQ(sound->PlayCount(), 0u);

    sound->Release();
    mixer->Release();
    bus->Release();
}

TEST_F(HierarchyParts, ACloneOwnsItsOwnFileNameAndAFailedCopySaysSo)
{
    CSeSourceDescription source;
    ASSERT_EQ(source.SetFileSource(5, 0x80001, u"voice.wem", true, false), SE_Success);
    CSeSourceDescription* copy = source.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->m_pMemory, source.m_pMemory);
    EXPECT_EQ(std::u16string(static_cast<const SeWChar*>(copy->m_pMemory)), u"voice.wem");
    SeDelete(g_DefaultPoolId, copy);
    EXPECT_EQ(std::u16string(static_cast<const SeWChar*>(source.m_pMemory)), u"voice.wem");

    Exhaust();
    EXPECT_EQ(source.Clone(), nullptr);
    CSeSourceDescription other;
    EXPECT_EQ(other.SetFileSource(6, 0x80001, u"other.wem", false, false), SE_InsufficientMemory);
    Give();
}

TEST_F(HierarchyParts, PositionsWrapInsideTheirLoop)
{
    struct Case
    {
        SeUInt32 position;
        SeUInt16 loops;
        SeUInt32 expectedPosition;
        SeUInt16 expectedLoops;
    };
    const Case cases[] = {{350, 3, 150, 1}, {450, 3, 250, 1}, {450, 0, 150, 0}, {150, 3, 150, 3}, {450, 1, 450, 1}};
    for (const Case& c : cases)
    {
        SeUInt64 position;
        SeUInt16 loops;
        WrapPositionInLoop(c.position, 100, 199, c.loops, position, loops);
        EXPECT_EQ(position, c.expectedPosition) << c.position << " with " << c.loops;
        EXPECT_EQ(loops, c.expectedLoops) << c.position << " with " << c.loops;
    }
}

TEST_F(HierarchyParts, SourceRecordsGiveTheirStorageKindOrFail)
{
    struct Case
    {
        SePluginID plugin;
        SeUInt32 streamType;
        SERESULT expected;
        SeUInt32 storage;
        bool prefetch;
    };
    const Case cases[] = {{1, 0, SE_Success, SeStorage_InMemory, false}, {1, 1, SE_Success, SeStorage_Streamed, false},
        {1, 2, SE_Success, SeStorage_Streamed, true}, {1, 3, SE_Fail, 0, false},
        {0, 0, SE_Success, SeStorage_None, false}, {2, 0, SE_Success, SeStorage_None, false},
        {3, 0, SE_Fail, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "plug-in " << c.plugin << ", stream type " << c.streamType);
        BankSourceRecord record = BankItems::InBankSource(7, 8, 100);
        record.pluginId = c.plugin;
        record.streamType = c.streamType;
        record.params = {1, 2};
        const std::vector<uint8_t> bytes = BankItems::SourceRecordBody(record);
        CSeBankView view(bytes.data(), bytes.size());
        SeBankSourceInfo info;
        ASSERT_EQ(ReadBankSourceInfo(view, info), c.expected);
        if (c.expected != SE_Success)
            continue;
        EXPECT_EQ((info.format & SeSourceFormat_StorageMask) >> SeSourceFormat_StorageShift, c.storage);
        EXPECT_EQ((info.format & SeSourceFormat_Prefetch) != 0, c.prefetch);
        EXPECT_EQ(info.inMemorySize, c.streamType == 1 ? 0u : 100u);
        EXPECT_EQ(info.paramsSize, c.plugin == 2 ? 2u : 0u);
        EXPECT_EQ(view.Remaining(), 0u);
    }
}

// A transition's range is drawn as a delay's is, in whole steps from its low end to its high end:
// 100 ms and 0 to 10 more take each of 100 to 110 ms.
TEST_F(HierarchyParts, ATransitionsRangeIsDrawnInWholeStepsAcrossIt)
{
    BankAction stop;
    stop.type = 0x0102;
    stop.properties = {BankProperty::Float(15, 100.0f)};
    stop.ranges = {BankRange::Float(15, 0.0f, 10.0f)};
    const BankBuiltItem item = BankItems::Action(1, stop);
    CSeEventAction* action = CreateEventAction(0x0102, 1);
    ASSERT_EQ(
        action->ReadFromBank(item.Item().body.data(), static_cast<SeUInt32>(item.Item().body.size())), SE_Success);
    std::set<SeTimeMs> drawn;
    for (int i = 0; i < 1000; ++i)
        drawn.insert(action->GetTransitionTime());
    EXPECT_EQ(drawn.size(), 11u);
    EXPECT_EQ(*drawn.begin(), 100);
    EXPECT_EQ(*drawn.rbegin(), 110);
    action->Release();
}

TEST_F(HierarchyParts, RandomisedDelaysAndTransitionsBelowZeroCountAsZero)
{
    BankAction stop;
    stop.type = 0x0102;
    stop.properties = {BankProperty::Float(14, 2.0f), BankProperty::Float(15, 10.0f)};
    stop.ranges = {BankRange::Float(14, -5.0f, -5.0f), BankRange::Float(15, -40.0f, -40.0f)};
    const BankBuiltItem item = BankItems::Action(1, stop);
    CSeEventAction* action = CreateEventAction(0x0102, 1);
    ASSERT_EQ(
        action->ReadFromBank(item.Item().body.data(), static_cast<SeUInt32>(item.Item().body.size())), SE_Success);
    EXPECT_EQ(action->GetDelay(), 0);
    EXPECT_EQ(action->GetTransitionTime(), 0);
    action->Release();

    BankAction delayed;
    delayed.type = 0x0102;
    delayed.properties = {BankProperty::Float(14, 10.0f)};
    const BankBuiltItem second = BankItems::Action(2, delayed);
    action = CreateEventAction(0x0102, 2);
    ASSERT_EQ(
        action->ReadFromBank(second.Item().body.data(), static_cast<SeUInt32>(second.Item().body.size())), SE_Success);
    EXPECT_EQ(action->GetDelay(), 480) << "10 ms at 48000 Hz";
    action->Release();
}

TEST_F(HierarchyParts, MillisecondsBecomeSamplesRoundedAndBoundedToAnInt32)
{
    const struct
    {
        SeReal64 ms;
        SeInt32 samples;
    } cases[] = {
        {10.5, 504},
        {-0.01, 0},
        {1e30, std::numeric_limits<SeInt32>::max()},
        {-1e30, std::numeric_limits<SeInt32>::min()},
        {std::numeric_limits<SeReal64>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsToSampleCount(c.ms), c.samples) << c.ms << " ms at 48000 Hz";
}

TEST_F(HierarchyParts, ActionsWithoutAClassAreNotMade)
{
    for (SeUInt16 type : {SeUInt16{0x0000}, SeUInt16{0x0500}, SeUInt16{0x1500}, SeUInt16{0x1800}, SeUInt16{0x1F00}})
        EXPECT_EQ(CreateEventAction(type, 1), nullptr) << type;
    CSeEventAction* lowPass = CreateEventAction(0x0F02, 1);
    ASSERT_NE(lowPass, nullptr);
    EXPECT_EQ(lowPass->Kind(), 0x0F);
    lowPass->Release();
    EXPECT_EQ(g_pIndex->Table(SeIndexType_Action).Count(), 0u);
}

namespace
{
// A node that counts its media preparations and can refuse them.
class MediaCountingNode final : public CSeBranchNode
{
public:
    static MediaCountingNode* Create(SeUniqueID id)
    {
        auto* node = SeNew<MediaCountingNode>(g_DefaultPoolId, id);
        node->FinishCreate();
        return node;
    }
    explicit MediaCountingNode(SeUniqueID id) : CSeBranchNode(id) {}
    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_Sound; }
    SERESULT PrepareMedia() override
    {
        if (refuse)
            return SE_InsufficientMemory;
        ++prepared;
        return SE_Success;
    }
    void UnprepareMedia() override { --prepared; }

    int prepared = 0;
    bool refuse = false;
};

template <class TParent>
void Attach(TParent* parent, CSeHierarchyNode* child)
{
    child->AddRef();
    ASSERT_EQ(parent->AttachChild(child), SE_Success);
}
} // namespace

TEST_F(HierarchyParts, ChildrenAreListedDepthFirstUpToTheCapacity)
{
    // master bus 0x100 > bus 0x101 > mixer 0x400 > {mixer 0x401 > {0x201, 0x202}, 0x203, mixer 0x402 > 0x204}
    CSeBusNode* master = CSeBusNode::Create(0x100);
    CSeBusNode* bus = CSeBusNode::Create(0x101);
    CSeActorMixerNode* top = CSeActorMixerNode::Create(0x400);
    CSeActorMixerNode* left = CSeActorMixerNode::Create(0x401);
    CSeActorMixerNode* right = CSeActorMixerNode::Create(0x402);
    std::vector<CSeSoundNode*> sounds;
    for (SeUniqueID id : {0x201u, 0x202u, 0x203u, 0x204u})
        sounds.push_back(CSeSoundNode::Create(id));
    Attach(master, bus);
    Attach(bus, top);
    Attach(top, left);
    Attach(top, sounds[2]);
    Attach(top, right);
    Attach(left, sounds[0]);
    Attach(left, sounds[1]);
    Attach(right, sounds[3]);

    struct Case
    {
        const CSeHierarchyNode* node;
        SeUInt32 capacity;
        std::vector<std::vector<SeUInt32>> expected; // {id, parent id, depth}
    };
    // Children are kept in the order of their ids.
    const std::vector<Case> cases = {
        {top, 16,
            {{0x203, 0x400, 0}, {0x401, 0x400, 0}, {0x201, 0x401, 1}, {0x202, 0x401, 1}, {0x402, 0x400, 0},
                {0x204, 0x402, 1}}},
        {top, 3, {{0x203, 0x400, 0}, {0x401, 0x400, 0}, {0x201, 0x401, 1}}},
        {top, 0, {}},
        {master, 4, {{0x101, 0x100, 0}, {0x400, 0x101, 1}, {0x203, 0x400, 2}, {0x401, 0x400, 2}}},
        {sounds[0], 4, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<SeChildInfo> out(c.capacity + 1, SeChildInfo{0xDEAD, 0xDEAD, 99});
        SeUInt32 count = 0;
        c.node->GetChildrenInfo(c.capacity, out.data(), count, 0);
        std::vector<std::vector<SeUInt32>> listed;
        for (SeUInt32 i = 0; i < count; ++i)
            listed.push_back({out[i].id, out[i].parentId, out[i].depth});
        EXPECT_EQ(listed, c.expected) << "node " << c.node->ID() << " capacity " << c.capacity;
        EXPECT_EQ(out[c.capacity].id, 0xDEADu) << "nothing is written past the capacity";
    }

    for (CSeSoundNode* sound : sounds)
        sound->Release();
    right->Release();
    left->Release();
    top->Release();
    bus->Release();
    master->Release();
}

TEST_F(HierarchyParts, ABusPreparesTheMediaOfEverythingRoutedToItOrNothing)
{
    // master bus > {child bus > first, second, third}
    CSeBusNode* master = CSeBusNode::Create(0x100);
    CSeBusNode* bus = CSeBusNode::Create(0x101);
    MediaCountingNode* first = MediaCountingNode::Create(0x201);
    MediaCountingNode* second = MediaCountingNode::Create(0x202);
    MediaCountingNode* third = MediaCountingNode::Create(0x203);
    Attach(master, bus);
    Attach(bus, first);
    Attach(master, second);
    Attach(master, third);

    third->refuse = true;
    EXPECT_EQ(master->PrepareMedia(), SE_InsufficientMemory);
    EXPECT_EQ(std::vector<int>({first->prepared, second->prepared, third->prepared}), std::vector<int>({0, 0, 0}))
        << "a failed preparation takes back what it prepared";

    third->refuse = false;
    EXPECT_EQ(master->PrepareMedia(), SE_Success);
    EXPECT_EQ(std::vector<int>({first->prepared, second->prepared, third->prepared}), std::vector<int>({1, 1, 1}));
    master->UnprepareMedia();
    EXPECT_EQ(std::vector<int>({first->prepared, second->prepared, third->prepared}), std::vector<int>({0, 0, 0}));

    for (CSeHierarchyNode* node : std::vector<CSeHierarchyNode*>{first, second, third, bus, master})
        node->Release();
}
