// The hierarchy's items in banks: what loads, what is read again from a second bank, which bus
// becomes the master, and hostile bodies that fail their bank with a code and leave nothing.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Hierarchy/Positioning/CSePositioning3D.h"
#include "Hierarchy/Nodes/CSeSoundNode.h"
#include "Sync/CSeEnvCurveMgr.h"

#include <set>

namespace HierarchyBankTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;

uint32_t IndexedObjects()
{
    uint32_t count = 0;
    for (uint32_t type = 0; type < SeIndexType_Count; ++type)
        count += g_pIndex->Table(static_cast<SeIndexType>(type)).Count();
    return count;
}

BankNodeParams ToMaster()
{
    BankNodeParams params;
    params.outputBusId = MasterBus;
    return params;
}

// One of each item of the hierarchy, each with every list it can carry.
std::vector<BankBuiltItem> EveryItem()
{
    BankNodeParams full = ToMaster();
    full.effects = {{0, 0x77, true, false}, {1, 0x78, false, true}};
    full.properties = {BankProperty::Float(0, -3.0f), BankProperty::Int(7, 2)};
    full.ranges = {BankRange::Float(2, -100.0f, 100.0f)};
    full.positioning.overridesParent = true;
    full.positioning.is3D = true;
    full.positioning.kind = 2;
    full.positioning.vertices = {{0, 0, 0, 100}, {1, 0, 0, 100}};
    full.positioning.items = {{0, 2, 1.0f, 2.0f}};
    full.auxSends.userBuses = std::array<uint32_t, 4>{0, 0x120, 0, 0};
    full.rtpcs = {{0x61, 0, 1, 0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(1, -6)}}};
    BankSourceRecord plugin;
    plugin.pluginId = 2;
    plugin.params = {1, 2, 3};
    BankBusParams bus;
    bus.parentBusId = MasterBus;
    bus.properties = {BankProperty::Float(4, -2.0f)};
    bus.ducks = {{MasterBus, -6.0f, 100, 100, 4, 0}};
    bus.effects = {{0, 0x77, true, false}};
    bus.rtpcs = full.rtpcs;
    BankAction stop;
    stop.type = 0x0103;
    stop.targetId = 0x200;
    stop.properties = {BankProperty::Float(14, 10.0f), BankProperty::Float(15, 20.0f)};
    stop.ranges = {BankRange::Float(14, -5.0f, 5.0f)};
    stop.exceptions = {{0x201, false}, {MasterBus, true}};
    BankAction seek;
    seek.type = 0x1E02;
    seek.exceptions = {{0x201, false}};
    BankAction value;
    value.type = 0x0A02;
    value.exceptions = {{0x201, false}};
    return {BankItems::Sound(0x200, BankItems::InBankSource(1, 0, 16), full),
        BankItems::Sound(0x201, plugin, ToMaster()), BankItems::ActorMixer(0x400, full, {0x200, 0x201}),
        BankItems::Bus(0x110, bus), BankItems::AuxBus(0x120, bus), BankItems::Action(0x301, stop),
        BankItems::Action(0x302, seek), BankItems::Action(0x303, value)};
}
} // namespace

class HierarchyBankTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        m_baseline = Locked([] { return IndexedObjects(); });
    }

    SERESULT LoadItems(const std::string& name, const std::vector<BankItem>& items)
    {
        BankDescription bank;
        bank.items = items;
        return Load(name, bank);
    }

    uint32_t m_baseline = 0;
};

TEST_F(HierarchyBankTest, EveryItemLoadsAndUnloadsWithItsBank)
{
    std::vector<BankItem> items;
    for (const BankBuiltItem& item : EveryItem())
        items.push_back(item);
    ASSERT_EQ(LoadItems("Full", items), SE_Success);
    EXPECT_EQ(Locked([] { return IndexedObjects(); }), m_baseline + items.size());
    Locked(
        []
        {
            auto* sound = static_cast<CSeSoundNode*>(g_pIndex->GetNodePtrAndAddRef(0x200, false));
            EXPECT_EQ(sound->Parent()->ID(), 0x400u);
            EXPECT_EQ(sound->ParentBus()->ID(), MasterBus);
            EXPECT_EQ(sound->Source().StorageKind(), SeStorage_InMemory);
            ASSERT_NE(sound->Positioning(), nullptr);
            EXPECT_EQ(sound->Positioning()->m_itemCount, 1u);
            EXPECT_EQ(sound->Positioning()->m_pItems[0].rangeY, 2.0f);
            EXPECT_EQ(sound->Effects()->slots[1].effectId, 0u) << "a rendered slot keeps no effect";
            EXPECT_EQ(sound->UserAuxBusIds()[1], 0x120u);
            sound->Release();
        });
    ASSERT_EQ(SoundEngine::UnloadBank("Full.bnk"), SE_Success);
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(Locked([] { return IndexedObjects(); }), m_baseline);
}

TEST_F(HierarchyBankTest, ASoundWithoutASourceTakesItFromALaterBank)
{
    BankSourceRecord none;
    none.pluginId = 0;
    ASSERT_EQ(LoadItems("First", {BankItems::Sound(0x200, none, ToMaster())}), SE_Success);
    EXPECT_FALSE(Locked(
        []
        {
            auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(0x200, false));
            const bool has = node->HasSourceData();
            node->Release();
            return has;
        }));
    ASSERT_EQ(LoadItems("Second", {BankItems::Sound(0x200, BankItems::InBankSource(9, 0), ToMaster())}), SE_Success);
    Locked(
        []
        {
            auto* sound = static_cast<CSeSoundNode*>(g_pIndex->GetNodePtrAndAddRef(0x200, false));
            EXPECT_EQ(sound->Source().m_sourceId, 9u);
            EXPECT_EQ(sound->RefCount(), 3) << "listed by both banks";
            sound->Release();
        });
}

TEST_F(HierarchyBankTest, ALoopCountRangeDrawsEveryCountBetweenItsBoundsOnTopOfTheStoredCount)
{
    BankNodeParams ranged = ToMaster();
    ranged.properties = {BankProperty::Int(7, 1)};
    ranged.ranges = {BankRange::Int(7, 0, 2)};
    BankNodeParams fixed = ToMaster();
    fixed.properties = {BankProperty::Int(7, 4)};
    ASSERT_EQ(LoadItems("Loops",
                  {BankItems::Sound(0x200, BankItems::InBankSource(1, 0), ranged),
                      BankItems::Sound(0x201, BankItems::InBankSource(1, 0), fixed)}),
        SE_Success);
    Locked(
        []
        {
            auto* sound = static_cast<CSeSoundNode*>(g_pIndex->GetNodePtrAndAddRef(0x200, false));
            std::set<SeUInt16> counts;
            for (int draw = 0; draw < 300; ++draw)
                counts.insert(sound->GetLoopCount());
            EXPECT_EQ(counts, (std::set<SeUInt16>{1, 2, 3}));
            sound->Release();
            auto* plain = static_cast<CSeSoundNode*>(g_pIndex->GetNodePtrAndAddRef(0x201, false));
            EXPECT_EQ(plain->GetLoopCount(), 4u);
            plain->Release();
        });
}

TEST_F(HierarchyBankTest, EnvironmentCurvesReachTheirManagerAndALaterBankReplacesThem)
{
    BankDescription first;
    BankEnvironment environment;
    environment.curves[0] = {true, 0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(100, -6)}};
    environment.curves[3] = {false, 0, {BankGraphPoint::Value(0, 5), BankGraphPoint::Value(100, 5)}};
    first.environment = environment;
    ASSERT_EQ(Load("FirstEnvironment", first), SE_Success);
    Locked(
        []
        {
            EXPECT_FLOAT_EQ(
                g_pEnvCurveMgr->GetCurveValue(CSeEnvCurveMgr::Kind_Obstruction, CSeEnvCurveMgr::Target_Volume, 50),
                -3.0f);
            EXPECT_EQ(
                g_pEnvCurveMgr->GetCurveValue(CSeEnvCurveMgr::Kind_Occlusion, CSeEnvCurveMgr::Target_LowPass, 50), 0.0f)
                << "a disabled curve answers 0";
        });

    BankDescription second;
    environment.curves[0].points = {BankGraphPoint::Value(0, -12), BankGraphPoint::Value(100, -12)};
    environment.curves[3].enabled = true;
    second.environment = environment;
    ASSERT_EQ(Load("SecondEnvironment", second), SE_Success);
    Locked(
        []
        {
            EXPECT_FLOAT_EQ(
                g_pEnvCurveMgr->GetCurveValue(CSeEnvCurveMgr::Kind_Obstruction, CSeEnvCurveMgr::Target_Volume, 50),
                -12.0f);
            EXPECT_FLOAT_EQ(
                g_pEnvCurveMgr->GetCurveValue(CSeEnvCurveMgr::Kind_Occlusion, CSeEnvCurveMgr::Target_LowPass, 50),
                5.0f);
        });
}

TEST_F(HierarchyBankTest, TheFirstPlainBusIsTheMasterAndAnAuxiliaryBusNeverIs)
{
    // The fixture's first bus is the master; its bank gone, the next plain bus takes over.
    ASSERT_EQ(SoundEngine::UnloadBank("Init.bnk"), SE_Success);
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(Locked([] { return CSeBusNode::GetMasterBus(); }), nullptr);
    ASSERT_EQ(LoadItems("Buses", {BankItems::AuxBus(0x120), BankItems::Bus(0x121)}), SE_Success);
    CSeBusNode* master = Locked([] { return CSeBusNode::GetMasterBus(); });
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->ID(), 0x121u);
    Locked([&] { return master->Release(); });
}

TEST_F(HierarchyBankTest, BrokenItemsFailTheirBankWithTheirCode)
{
    BankNodeParams ancestorOfItsParent = ToMaster();
    ancestorOfItsParent.parentId = 0x401;
    BankNodeParams slotFour = ToMaster();
    slotFour.effects = {{4, 0x77, false, true}};
    BankNodeParams pathPastItsVertices = ToMaster();
    pathPastItsVertices.positioning.overridesParent = true;
    pathPastItsVertices.positioning.is3D = true;
    pathPastItsVertices.positioning.kind = 2;
    pathPastItsVertices.positioning.vertices = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    pathPastItsVertices.positioning.items = {{1, 2}};
    BankNodeParams missingBus = ToMaster();
    missingBus.outputBusId = 0x999;
    BankSourceRecord badStream = BankItems::InBankSource(1, 0);
    badStream.streamType = 3;
    struct Case
    {
        const char* what;
        std::vector<BankItem> items;
        SERESULT expected;
    };
    const Case cases[] = {
        {"a node made its own ancestor",
            {BankItems::ActorMixer(0x400, ToMaster()), BankItems::ActorMixer(0x401, ToMaster(), {0x400}),
                BankItems::ActorMixer(0x402, ancestorOfItsParent, {0x401})},
            SE_CannotAddItselfAsAChild},
        {"a rendered effect in slot 4", {BankItems::Sound(0x200, BankItems::InBankSource(1, 0), slotFour)},
            SE_InvalidParameter},
        {"a path item past its vertices", {BankItems::Sound(0x200, BankItems::InBankSource(1, 0), pathPastItsVertices)},
            SE_Fail},
        {"an output bus not loaded", {BankItems::Sound(0x200, BankItems::InBankSource(1, 0), missingBus)}, SE_Fail},
        {"a stream type past 2", {BankItems::Sound(0x200, badStream, ToMaster())}, SE_Fail},
        {"a child not loaded", {BankItems::ActorMixer(0x400, ToMaster(), {0x555})}, SE_IDNotFound},
        {"a child id of 0", {BankItems::ActorMixer(0x400, ToMaster(), {0})}, SE_InvalidID},
        {"a parent bus not loaded", {BankItems::Bus(0x110, BankBusParams::Under(0x999))}, SE_Fail},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadItems("Broken" + std::to_string(n++), c.items), c.expected);
        ASSERT_TRUE(Pump(1));
        EXPECT_EQ(Locked([] { return IndexedObjects(); }), m_baseline);
    }
}

TEST_F(HierarchyBankTest, CutBodiesAndInflatedCountsFailWithoutLeavingAnything)
{
    const char* counts[] = {"effects", "properties", "ranges", "vertices", "pathItems", "stateGroups", "states",
        "rtpcs", "points", "children", "ducks", "exceptions", "params"};
    int n = 0;
    for (const BankBuiltItem& item : EveryItem())
    {
        const size_t size = item.Item().body.size();
        for (size_t keep = 0; keep < size; ++keep)
        {
            SCOPED_TRACE(testing::Message() << "type " << int(item.Item().type) << " cut to " << keep);
            BankBuiltItem cut = item;
            const SERESULT result = LoadItems("Cut" + std::to_string(n++), {cut.Cut(keep)});
            EXPECT_TRUE(result == SE_InvalidFile || result == SE_Fail) << result;
        }
        for (const char* count : counts)
        {
            if (!item.HasCount(count))
                continue;
            SCOPED_TRACE(testing::Message() << "type " << int(item.Item().type) << " with " << count << " inflated");
            BankBuiltItem inflated = item;
            const SERESULT result = LoadItems("Inflated" + std::to_string(n++), {inflated.SetCount(count, 0x7FFFFFFF)});
            EXPECT_TRUE(result == SE_InvalidFile || result == SE_Fail) << result;
        }
    }
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(Locked([] { return IndexedObjects(); }), m_baseline);
}

} // namespace HierarchyBankTestCases
