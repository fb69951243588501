// Random/sequence containers in step mode: which child each play of the container starts, per game
// object or for all, with weights, avoid-repeat and shuffle.
#include "RandomSequenceTestSupport.h"

#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"

#include <algorithm>
#include <set>

using namespace SE;
using namespace SE::Tools;

namespace
{
// One container per test: its children are sounds base + 1 .. base + count, its event plays it.
class RandomSequenceTest : public RandomSequenceFixture
{
protected:
    SERESULT LoadContainer(
        const BankRandomSequence& settings, SeUInt32 count, const std::vector<SeUInt32>& weights = {})
    {
        return Load("Game", ContainerBank(settings, count, weights));
    }

    // Plays the container count times on the object: the position (1-based) of each child started.
    std::vector<SeUInt32> Plays(SeUInt32 count, SeGameObjectID object = 7)
    {
        m_log.Clear();
        for (SeUInt32 i = 0; i < count; ++i)
            SoundEngine::PostEvent(Event, object);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(1));
        std::vector<SeUInt32> order;
        for (const RecordedCommand& command : m_log.Commands())
            if (command.command == LEngine::SeLECommand_Play)
                order.push_back(command.sound - Base);
        EXPECT_EQ(order.size(), count);
        SoundEngine::StopAll();
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(1));
        return order;
    }
};
} // namespace

TEST_F(RandomSequenceTest, ShuffleOfFourPlaysPermutationsNeverStartingWithTheLastOne)
{
    BankRandomSequence shuffle;
    shuffle.randomMode = 1;
    shuffle.avoidRepeat = 1;
    ASSERT_EQ(LoadContainer(shuffle, 4), SE_Success);
    std::vector<SeUInt32> order;
    for (int batch = 0; batch < 50; ++batch)
    {
        const std::vector<SeUInt32> plays = Plays(20);
        order.insert(order.end(), plays.begin(), plays.end());
    }
    ASSERT_EQ(order.size(), 1000u);
    std::set<std::vector<SeUInt32>> seen;
    for (size_t cycle = 0; cycle + 4 <= order.size(); cycle += 4)
    {
        std::vector<SeUInt32> items(order.begin() + cycle, order.begin() + cycle + 4);
        std::vector<SeUInt32> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<SeUInt32>{1, 2, 3, 4})) << "cycle at " << cycle;
        if (cycle > 0)
        {
            EXPECT_NE(order[cycle], order[cycle - 1]) << "cycle at " << cycle;
        }
        seen.insert(items);
    }
    // The draws are random: many of the 24 orders turn up.
    EXPECT_GT(seen.size(), 12u);
}

TEST_F(RandomSequenceTest, StandardOfThreeAvoidingTwoRepeatsWithPeriodThree)
{
    BankRandomSequence standard;
    standard.avoidRepeat = 2;
    ASSERT_EQ(LoadContainer(standard, 3), SE_Success);
    const std::vector<SeUInt32> order = Plays(30);
    ASSERT_EQ(order.size(), 30u);
    for (size_t i = 3; i < order.size(); ++i)
        EXPECT_EQ(order[i], order[i - 3]) << i;
    EXPECT_NE(order[0], order[1]);
    EXPECT_NE(order[1], order[2]);
    EXPECT_NE(order[0], order[2]);
}

TEST_F(RandomSequenceTest, OneSeedGivesOneOrder)
{
    BankRandomSequence standard;
    ASSERT_EQ(LoadContainer(standard, 5), SE_Success);
    const std::vector<SeUInt32> first = Plays(20);
    Stop();
    SetUp();
    ASSERT_EQ(LoadContainer(standard, 5), SE_Success);
    EXPECT_EQ(Plays(20), first);
    EXPECT_GT(std::set<SeUInt32>(first.begin(), first.end()).size(), 2u);
}

TEST_F(RandomSequenceTest, SequencesStepPerGameObjectOrForAll)
{
    BankRandomSequence sequence;
    sequence.playMode = 1;
    ASSERT_EQ(LoadContainer(sequence, 3), SE_Success);
    EXPECT_EQ(Plays(4, 7), (std::vector<SeUInt32>{1, 2, 3, 1}));
    EXPECT_EQ(Plays(2, 8), (std::vector<SeUInt32>{1, 2}));
    EXPECT_EQ(Plays(1, 7), (std::vector<SeUInt32>{2}));
    // The object's place goes with it.
    ASSERT_EQ(SoundEngine::UnregisterGameObj(7), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    EXPECT_EQ(Plays(1, 7), (std::vector<SeUInt32>{1}));
}

TEST_F(RandomSequenceTest, AGlobalSequenceIsSharedByEveryObject)
{
    BankRandomSequence sequence;
    sequence.playMode = 1;
    sequence.global = true;
    ASSERT_EQ(LoadContainer(sequence, 3), SE_Success);
    EXPECT_EQ(Plays(2, 7), (std::vector<SeUInt32>{1, 2}));
    EXPECT_EQ(Plays(2, 8), (std::vector<SeUInt32>{3, 1}));
}

TEST_F(RandomSequenceTest, ASequenceRestartingBackwardWalksBackAndForth)
{
    BankRandomSequence pingPong;
    pingPong.playMode = 1;
    pingPong.restartBackward = true;
    ASSERT_EQ(LoadContainer(pingPong, 3), SE_Success);
    EXPECT_EQ(Plays(9), (std::vector<SeUInt32>{1, 2, 3, 2, 1, 2, 3, 2, 1}));
}

TEST_F(RandomSequenceTest, WeightsChooseAndAllZeroStillPlays)
{
    BankRandomSequence weighted;
    ASSERT_EQ(LoadContainer(weighted, 3, {0, 0, 100}), SE_Success);
    EXPECT_EQ(Plays(10), std::vector<SeUInt32>(10, 3));
    Stop();
    SetUp();
    ASSERT_EQ(LoadContainer(weighted, 3, {0, 0, 0}), SE_Success);
    const std::vector<SeUInt32> order = Plays(30);
    EXPECT_EQ(order.size(), 30u);
    EXPECT_GT(std::set<SeUInt32>(order.begin(), order.end()).size(), 1u);
}

TEST_F(RandomSequenceTest, PlaylistItemsThatAreNotLoadedAreLeftOut)
{
    BankRandomSequence sequence;
    sequence.playMode = 1;
    sequence.playlist = {{0x2FF, 50000}}; // no bank holds it
    ASSERT_EQ(LoadContainer(sequence, 2), SE_Success);
    auto* container = static_cast<CSeRandomSequenceContainer*>(g_pIndex->GetNodePtrAndAddRef(Container, false));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->PlaylistLength(), 2u);
    container->Release();
    EXPECT_EQ(Plays(3), (std::vector<SeUInt32>{1, 2, 1}));
}

TEST_F(RandomSequenceTest, HostileBodiesFailTheBank)
{
    struct Case
    {
        const char* what;
        BankItem item;
        SERESULT result;
    };
    BankRandomSequence settings;
    settings.playlist = {{0x201, 50000}};
    const Case cases[] = {
        {"cut in the settings", BankItems::RandomSequence(Container, settings).Cut(60), SE_InvalidFile},
        {"playlist count beyond the body", BankItems::RandomSequence(Container, settings).SetCount("playlist", 9),
            SE_InvalidFile},
        {"playlist above 32,767 items", BankItems::RandomSequence(Container, settings).SetCount("playlist", 40000),
            SE_InvalidFile},
    };
    for (const Case& c : cases)
    {
        BankDescription game;
        game.items = {BankItems::Sound(0x201, BankItems::InBankSource(1, 0)), c.item};
        EXPECT_EQ(Load("Hostile", game), c.result) << c.what;
    }
}
