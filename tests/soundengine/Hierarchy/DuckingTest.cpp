// Buses that duck other buses while they play, the floor of the summed ducks, and the recovery
// after the last stop.
#include "HierarchyTestSupport.h"

namespace DuckingTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID DuckingA = 0x110;
constexpr SeUniqueID DuckedB = 0x111;
constexpr SeUniqueID DuckingC = 0x112;
constexpr SeUniqueID SoundA = 0x210;
constexpr SeUniqueID SoundC = 0x212;
constexpr SeUniqueID PlayA = 0x310, StopA = 0x311, PlayC = 0x312;

BankBusParams Ducking(SeReal32 volume, SeUInt32 fadeMs, SeUInt32 recoveryMs)
{
    BankBusParams bus;
    bus.parentBusId = MasterBus;
    bus.recoveryMs = recoveryMs;
    bus.ducks = {{DuckedB, volume, fadeMs, fadeMs, 4, 4}};
    return bus;
}

BankAction On(SeUInt16 type, SeUniqueID target)
{
    BankAction action;
    action.type = type;
    action.targetId = target;
    return action;
}
} // namespace

class DuckingTest : public HierarchyTest
{
protected:
    // A ducks B by volumeA, C ducks B by volumeC; B mixes (it holds an effect).
    void LoadBanks(SeReal32 volumeA, SeUInt32 fadeMs, SeUInt32 recoveryMs, SeReal32 volumeC = 0.0f)
    {
        BankBusParams ducked;
        ducked.parentBusId = MasterBus;
        ducked.effects = {{0, 0x999, true, false}};
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus), BankItems::Bus(DuckedB, ducked),
            BankItems::Bus(DuckingA, Ducking(volumeA, fadeMs, recoveryMs)),
            BankItems::Bus(DuckingC, Ducking(volumeC, 0, 0))};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankNodeParams toA, toC;
        toA.outputBusId = DuckingA;
        toC.outputBusId = DuckingC;
        BankDescription game;
        game.items = {BankItems::Sound(SoundA, BankItems::InBankSource(1, 0), toA),
            BankItems::Sound(SoundC, BankItems::InBankSource(2, 0), toC), BankItems::Action(0x301, On(0x0402, SoundA)),
            BankItems::Action(0x302, On(0x0102, SoundA)), BankItems::Action(0x303, On(0x0402, SoundC)),
            BankWriter::EventItem(PlayA, {0x301}), BankWriter::EventItem(StopA, {0x302}),
            BankWriter::EventItem(PlayC, {0x303})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        m_log.Clear();
    }

    void Post(SeUniqueID event)
    {
        SoundEngine::PostEvent(event, 1);
        ASSERT_TRUE(Flush());
    }

    // The volume changes B's mixer got, by frame.
    std::vector<std::pair<SeUInt32, SeReal32>> DucksOfB()
    {
        std::vector<std::pair<SeUInt32, SeReal32>> steps;
        for (const RecordedBusCall& call : m_log.BusCalls())
            if (call.call == SeBusCall_AddBusVolume && call.bus == DuckedB)
                steps.push_back({call.frame, call.value});
        return steps;
    }

    SeReal32 SumOfDucks()
    {
        SeReal32 sum = 0.0f;
        for (const auto& [frame, value] : DucksOfB())
            sum += value;
        return sum;
    }
};

TEST_F(DuckingTest, APlayDucksTheMixingBusInStepsSummingToTheDuckVolume)
{
    LoadBanks(-12.0f, 105, 0);
    Post(PlayA);
    ASSERT_TRUE(Pump(6));
    const auto steps = DucksOfB();
    ASSERT_EQ(steps.size(), 5u) << "105 ms is five frames";
    for (const auto& [frame, value] : steps)
        EXPECT_LT(value, 0.0f);
    EXPECT_NEAR(SumOfDucks(), -12.0f, 1e-4f);
}

TEST_F(DuckingTest, SummedDucksStopAtTheFloor)
{
    LoadBanks(-10.0f, 0, 0, -100.0f);
    Post(PlayA);
    Post(PlayC);
    ASSERT_TRUE(Pump(1));
    EXPECT_NEAR(SumOfDucks(), -96.3f, 1e-3f);
}

TEST_F(DuckingTest, WithoutRecoveryTheLastStopReleasesTheDuck)
{
    LoadBanks(-12.0f, 0, 0);
    Post(PlayA);
    ASSERT_TRUE(Pump(2));
    EXPECT_NEAR(SumOfDucks(), -12.0f, 1e-4f);
    Post(StopA);
    ASSERT_TRUE(Pump(3));
    EXPECT_NEAR(SumOfDucks(), 0.0f, 1e-4f);
}

TEST_F(DuckingTest, ARecoveryTimeHoldsTheDuckUntilItsLastStopIsThatOld)
{
    LoadBanks(-12.0f, 0, 500);
    Post(PlayA);
    ASSERT_TRUE(Pump(2));
    Post(StopA);
    ASSERT_TRUE(Pump(3));
    // Played again and stopped again before the first recovery is due: only the last one counts.
    Post(PlayA);
    ASSERT_TRUE(Pump(2));
    const SeUInt32 lastStop = Frame();
    Post(StopA);
    ASSERT_TRUE(Pump(30));
    const auto steps = DucksOfB();
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(SumOfDucks(), 0.0f, 1e-4f);
    EXPECT_EQ(steps.back().first - lastStop, 23u) << "500 ms is 24000 samples: 23 frames and a remainder";
    EXPECT_GT(steps.back().second, 0.0f);
}

TEST_F(DuckingTest, PlayingAgainDuringTheReleaseFadesBackToTheDuckVolumeNotBeyond)
{
    LoadBanks(-12.0f, 210, 0);
    Post(PlayA);
    ASSERT_TRUE(Pump(4));
    Post(StopA);
    ASSERT_TRUE(Pump(2));
    Post(PlayA);
    ASSERT_TRUE(Pump(12));
    EXPECT_NEAR(SumOfDucks(), -12.0f, 1e-3f);
}

} // namespace DuckingTestCases
