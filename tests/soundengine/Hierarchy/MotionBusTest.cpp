// Motion buses: read from banks that carry the motion fields, the master motion bus, the nodes and
// buses routed to them, and the same node read again by a second bank.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Buses/CSeMotionBusNode.h"

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID MotionTop = 0x110;
constexpr SeUniqueID MotionSub = 0x111;
constexpr SeUniqueID SoundS = 0x200;
constexpr SeUniqueID SoundT = 0x201;

class MotionBusTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.feedback = 1;
        BankBusParams master;
        master.motionBusId = 0;
        BankBusParams top = master;
        BankBusParams sub = BankBusParams::Under(MotionTop);
        sub.motionBusId = 0;
        init.items = {BankItems::Bus(MasterBus, master), BankItems::MotionBus(MotionTop, top),
            BankItems::MotionBus(MotionSub, sub)};
        ASSERT_EQ(Load("Init", init), SE_Success);
    }

    static BankDescription SoundBank(const std::string& name, SeUniqueID sound, SeUniqueID motionBus)
    {
        BankDescription bank;
        bank.bankId = SoundEngine::GetIDFromString(name.c_str());
        bank.feedback = 1;
        BankNodeParams params;
        params.outputBusId = MasterBus;
        params.motionBusId = motionBus;
        bank.items = {BankItems::Sound(sound, BankItems::InBankSource(1, 0), params)};
        return bank;
    }

    static CSeHierarchyNode* Node(SeUniqueID id, bool isBus)
    {
        auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, isBus));
        if (node)
            node->Release(); // a bank holds it
        return node;
    }
};
} // namespace

TEST_F(MotionBusTest, NodesAndBusesAreRoutedToTheirMotionBus)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    Locked(
        [&]
        {
            CSeHierarchyNode* top = Node(MotionTop, true);
            CSeHierarchyNode* sub = Node(MotionSub, true);
            CSeHierarchyNode* sound = Node(SoundS, false);
            ASSERT_TRUE(top && sub && sound);
            EXPECT_EQ(top->GetNodeKind(), SeNodeKind_MotionBus);
            EXPECT_TRUE(top->IsBus());
            EXPECT_EQ(sound->MotionBus(), sub);
            EXPECT_EQ(sub->MotionBus(), top);
            EXPECT_EQ(sub->ParentBus(), nullptr);
            EXPECT_EQ(sound->ParentBus(), Node(MasterBus, true));

            CSeMotionBusNode* master = CSeMotionBusNode::GetMasterMotionBus();
            EXPECT_EQ(master, top) << "the first motion bus is the master";
            if (master)
                master->Release();
        });
}

TEST_F(MotionBusTest, ASecondBankWithTheSameNodeLoads)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(Load("Again", SoundBank("Again", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Game.bnk"), SE_Success);
    Locked(
        [&]
        {
            CSeHierarchyNode* sound = Node(SoundS, false);
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->MotionBus(), Node(MotionSub, true));
        });
    ASSERT_EQ(SoundEngine::UnloadBank("Again.bnk"), SE_Success);
    Locked([&] { EXPECT_EQ(Node(SoundS, false), nullptr); });
}

TEST_F(MotionBusTest, AChildHasOneMotionBus)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(Load("Other", SoundBank("Other", SoundT, 0)), SE_Success);
    Locked(
        [&]
        {
            CSeHierarchyNode* top = Node(MotionTop, true);
            CSeHierarchyNode* sub = Node(MotionSub, true);
            CSeHierarchyNode* s = Node(SoundS, false);
            CSeHierarchyNode* t = Node(SoundT, false);
            ASSERT_TRUE(top && sub && s && t);
            // Each attach hands over a reference.
            s->AddRef();
            EXPECT_EQ(top->AttachChild(s), SE_ChildAlreadyHasAParent);
            EXPECT_EQ(s->MotionBus(), sub) << "left on its bus";
            s->AddRef();
            EXPECT_EQ(sub->AttachChild(s), SE_AlreadyChild);
            sub->AddRef();
            EXPECT_EQ(sub->AttachChild(sub), SE_CannotAddItselfAsAChild);
            t->AddRef();
            EXPECT_EQ(top->AttachChild(t), SE_Success);
            EXPECT_EQ(t->MotionBus(), top);
            top->DetachChild(t);
            EXPECT_EQ(t->MotionBus(), nullptr);
        });
}

TEST_F(MotionBusTest, AMotionBusIdThatNamesAPlainBusFailsTheItem)
{
    EXPECT_EQ(Load("Game", SoundBank("Game", SoundS, MasterBus)), SE_NotImplemented);
    EXPECT_EQ(Load("Missing", SoundBank("Missing", SoundT, 0x999)), SE_Fail);
}

TEST_F(MotionBusTest, TheMasterMotionBusGoesWithItsBank)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Game.bnk"), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Init.bnk"), SE_Success);
    Locked([&] { EXPECT_EQ(CSeMotionBusNode::GetMasterMotionBus(), nullptr); });
}
