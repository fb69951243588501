// Multi-play containers in a continuous chain: each child continues on a list of its own, and the
// chain's list moves on only when the last child hands it back.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Containers/CSeMultiPlayContainer.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"
#include "Memory/SeNew.h"

using namespace SE;

namespace
{
// A container whose play helpers the tests drive one by one.
class TestMultiPlay final : public CSeMultiPlayContainer
{
public:
    TestMultiPlay(SeUniqueID id, bool continuousMultiPlay)
        : CSeMultiPlayContainer(id), m_continuous(continuousMultiPlay)
    {
    }
    static TestMultiPlay* Make(SeUniqueID id, bool continuousMultiPlay)
    {
        auto* node = SeNew<TestMultiPlay>(g_DefaultPoolId, id, continuousMultiPlay);
        node->FinishCreate();
        return node;
    }
    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_Layer; }
    bool IsContinuousMultiPlay() const override { return m_continuous; }
    using CSeMultiPlayContainer::BeginPlay;
    using CSeMultiPlayContainer::EndPlay;
    using CSeMultiPlayContainer::PlayChild;

private:
    bool m_continuous;
};

// A child that keeps the list it was played with, as its playing item would.
class KeepingChild final : public CSeBranchNode
{
public:
    explicit KeepingChild(SeUniqueID id) : CSeBranchNode(id) {}
    static KeepingChild* Make(SeUniqueID id)
    {
        auto* node = SeNew<KeepingChild>(g_DefaultPoolId, id);
        node->FinishCreate();
        return node;
    }
    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_ActorMixer; }
    SERESULT Play(SeNodePlayParams& params) override
    {
        CSePlayContinuation* list = params.continuation ? params.continuation->list : nullptr;
        if (list)
            list->AddRef();
        lists.push_back(list);
        return refuse ? SE_Fail : SE_Success;
    }
    std::vector<CSePlayContinuation*> lists;
    bool refuse = false;
};

class MultiPlayContainerTest : public HierarchyTest
{
protected:
    // Plays count children continuously on the chain's list; the result of the play.
    SERESULT PlayChildren(TestMultiPlay& container, KeepingChild& child, CSePlayContinuation* chain, SeUInt32 count)
    {
        SeContinuationParams continuation{chain, 0};
        SeNodePlayParams params;
        params.playKind = SePlayKind_Continuous;
        params.continuation = &continuation;
        CSePlayContinuation* holder = nullptr;
        EXPECT_EQ(container.BeginPlay(params, holder), SE_Success);
        bool played = false;
        for (SeUInt32 i = 0; i < count; ++i)
            played |= container.PlayChild(&child, params, holder, count) == SE_Success;
        return container.EndPlay(params, holder, played, played ? SE_Success : SE_Fail);
    }

    // The end of one child's item: its list walks back up.
    static SERESULT EndChild(TestMultiPlay& container, CSePlayContinuation* list)
    {
        SeContinuationParams continuation{list, 0};
        SeNodePlayParams params;
        params.playKind = SePlayKind_Continuous;
        params.continuation = &continuation;
        const SERESULT result = container.ContinuePlayback(params);
        if (continuation.list)
            continuation.list->Release();
        return result;
    }
};
} // namespace

TEST_F(MultiPlayContainerTest, ThreeChildrenHandTheChainOnOnlyAfterTheThird)
{
    struct Case
    {
        const char* what;
        bool continuousMultiPlay;
        std::vector<SERESULT> ends; // what each child's end answers, in order
    };
    // 3: a sibling still holds the chain; 2: the chain came back, and its list has nothing more.
    const Case cases[] = {
        {"plain", false, {SE_NotHandled, SE_NotHandled, SE_Fail}},
        {"continuous multi-play never hands it back", true, {SE_NotHandled, SE_NotHandled, SE_NotHandled}},
    };
    for (const Case& c : cases)
    {
        Locked(
            [&]
            {
                TestMultiPlay* container = TestMultiPlay::Make(0x500, c.continuousMultiPlay);
                KeepingChild* child = KeepingChild::Make(0x501);
                CSePlayContinuation* chain = CSePlayContinuation::Create();
                ASSERT_EQ(PlayChildren(*container, *child, chain, 3), SE_Success) << c.what;
                ASSERT_EQ(child->lists.size(), 3u);
                EXPECT_EQ(container->RegistrationCount(chain), 3u) << c.what;
                for (SeUInt32 i = 0; i < 3; ++i)
                {
                    EXPECT_NE(child->lists[i], chain) << c.what;
                    EXPECT_EQ(EndChild(*container, child->lists[i]), c.ends[i]) << c.what << " child " << i;
                }
                EXPECT_EQ(container->RegistrationCount(chain), 0u) << c.what;
                chain->Release();
                child->Release();
                container->Release();
            });
    }
}

TEST_F(MultiPlayContainerTest, OneChildContinuesTheChainsOwnList)
{
    Locked(
        [&]
        {
            TestMultiPlay* container = TestMultiPlay::Make(0x500, false);
            KeepingChild* child = KeepingChild::Make(0x501);
            CSePlayContinuation* chain = CSePlayContinuation::Create();
            ASSERT_EQ(PlayChildren(*container, *child, chain, 1), SE_Success);
            ASSERT_EQ(child->lists.size(), 1u);
            EXPECT_EQ(child->lists[0], chain);
            EXPECT_EQ(container->RegistrationCount(chain), 0u);
            child->lists[0]->Release();
            chain->Release();
            child->Release();
            container->Release();
        });
}

TEST_F(MultiPlayContainerTest, ChildListsThatEndWithoutContinuingGiveTheirPlaceBack)
{
    Locked(
        [&]
        {
            TestMultiPlay* container = TestMultiPlay::Make(0x500, false);
            KeepingChild* child = KeepingChild::Make(0x501);
            CSePlayContinuation* chain = CSePlayContinuation::Create();
            ASSERT_EQ(PlayChildren(*container, *child, chain, 3), SE_Success);
            // Two children are stopped: their lists go without walking.
            child->lists[0]->Release();
            child->lists[1]->Release();
            EXPECT_EQ(container->RegistrationCount(chain), 1u);
            // The last one hands the chain on.
            EXPECT_EQ(EndChild(*container, child->lists[2]), SE_Fail);
            EXPECT_EQ(container->RegistrationCount(chain), 0u);
            chain->Release();
            child->Release();
            container->Release();
        });
}

TEST_F(MultiPlayContainerTest, WithoutAChainSeveralChildrenCannotPlayContinuously)
{
    Locked(
        [&]
        {
            TestMultiPlay* container = TestMultiPlay::Make(0x500, false);
            KeepingChild* child = KeepingChild::Make(0x501);
            SeContinuationParams continuation{nullptr, 0};
            SeNodePlayParams params;
            params.playKind = SePlayKind_Continuous;
            params.continuation = &continuation;
            CSePlayContinuation* holder = nullptr;
            EXPECT_EQ(container->BeginPlay(params, holder), SE_Success);
            EXPECT_EQ(container->PlayChild(child, params, holder, 2), SE_InsufficientMemory);
            EXPECT_TRUE(child->lists.empty());
            // A plain play of the same children needs no chain.
            SeNodePlayParams plain;
            EXPECT_EQ(container->PlayChild(child, plain, nullptr, 2), SE_Success);
            EXPECT_EQ(child->lists.size(), 1u);
            child->Release();
            container->Release();
        });
}

TEST_F(MultiPlayContainerTest, ALoneChildThatDoesNotPlayLeavesTheChainToMoveOn)
{
    Locked(
        [&]
        {
            TestMultiPlay* container = TestMultiPlay::Make(0x500, false);
            KeepingChild* child = KeepingChild::Make(0x501);
            child->refuse = true;
            CSePlayContinuation* chain = CSePlayContinuation::Create();
            // Nothing played: the chain is taken back at once and walked (its list has no more levels).
            EXPECT_EQ(PlayChildren(*container, *child, chain, 1), SE_Fail);
            EXPECT_EQ(container->RegistrationCount(chain), 0u);
            for (CSePlayContinuation* list : child->lists)
                list->Release();
            chain->Release();
            child->Release();
            container->Release();
        });
}
