// Sounds of a user-defined positioning along a path: the voice manager starts the path with the
// voice, the instance follows it (paused with it, leaving it when it stops), and the spatialisation
// takes the path's position in the frame each listener had when the path first needed it.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Positioning/SeVoiceSpatialization.h"
#include "Objects/CSePathMgr.h"

#include <array>

namespace PathPlaybackTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Moving = 0x200; // from 10 m ahead to 10 m to the right in 10 frames
constexpr SeUniqueID Ahead = 0x201; // stays 10 m ahead
constexpr SeUniqueID PlayMoving = 0x310;
constexpr SeUniqueID PlayAhead = 0x311;
constexpr SeUInt32 Mono = 0x4;

BankBuiltItem PathSound(SeUniqueID id, std::vector<BankPathVertex> vertices)
{
    BankNodeParams params;
    params.outputBusId = MasterBus;
    params.positioning.overridesParent = true;
    params.positioning.is3D = true;
    params.positioning.kind = 2;
    params.positioning.spatialize = true;
    params.positioning.items = {{0, static_cast<uint32_t>(vertices.size()), 0.0f, 0.0f}};
    params.positioning.vertices = std::move(vertices);
    return BankItems::Sound(id, BankItems::InBankSource(1, 0), params);
}

class PathPlaybackTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankDescription game;
        // 210 ms is ten 21 ms frames.
        game.items = {PathSound(Moving, {{0, 0, 10, 210}, {10, 0, 0, 0}}), PathSound(Ahead, {{0, 0, 10, 100}}),
            BankItems::PlayAction(0x301, Moving), BankItems::PlayAction(0x302, Ahead),
            BankWriter::EventItem(PlayMoving, {0x301}), BankWriter::EventItem(PlayAhead, {0x302})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    void Play(SeUniqueID event)
    {
        ASSERT_NE(SoundEngine::PostEvent(event, 7), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    }

    static CSePlaybackInstance* Instance()
    {
        return Locked([] { return CSeVoiceManager::FirstLive(); });
    }
    static SeVector Position()
    {
        return Locked(
            []
            {
                CSePlaybackInstance* instance = CSeVoiceManager::FirstLive();
                return instance ? instance->PathPosition() : SeVector{};
            });
    }
    static SeUInt32 Paths()
    {
        return Locked([] { return g_pPathMgr->Count(); });
    }
    // The mono voice's dry speaker volumes as the lower engine would ask for them now.
    static std::array<SeReal32, 6> Speakers()
    {
        return Locked(
            []
            {
                SeSpatialOutput output;
                std::array<SeReal32, 6> out{};
                if (CSePlaybackInstance* instance = CSeVoiceManager::FirstLive())
                    instance->ComputeSpatialization(Mono, output);
                for (SeUInt32 s = 0; s < 6; ++s)
                    out[s] = output.dry[0].volumes[s];
                return out;
            });
    }
    // Frames pumped one by one until the emitter reaches x = 10 (at most limit).
    static SeUInt32 FramesToArrive(SeUInt32 limit)
    {
        for (SeUInt32 frames = 0; frames < limit; ++frames)
        {
            if (Position().x >= 10.0f)
                return frames;
            EXPECT_TRUE(Pump(1));
        }
        return limit;
    }
};

enum Speaker
{
    FrontLeft,
    FrontRight,
    Centre,
    BackLeft,
    BackRight,
};
} // namespace

TEST_F(PathPlaybackTest, TheVoiceFollowsItsPathAndTheSpeakersFollowTheVoice)
{
    Play(PlayMoving);
    ASSERT_NE(Instance(), nullptr);
    EXPECT_NE(Locked([] { return CSeVoiceManager::FirstLive()->Path(); }), nullptr);
    EXPECT_EQ(Paths(), 1u);
    // Nearly ahead, a frame on its way to the right: both front speakers, the right one more.
    EXPECT_LT(Position().x, 2.0f);
    std::array<SeReal32, 6> speakers = Speakers();
    EXPECT_GT(speakers[FrontRight], speakers[FrontLeft]);
    EXPECT_GT(speakers[FrontLeft], 0.5f);

    const SeUInt32 frames = FramesToArrive(20);
    EXPECT_GE(frames, 8u);
    EXPECT_LE(frames, 10u);
    EXPECT_NEAR(Position().z, 0.0f, 1e-4f);
    // To the right: between the right speakers, nothing on the left.
    speakers = Speakers();
    EXPECT_NEAR(speakers[FrontLeft], 0.0f, 1e-4f);
    EXPECT_NEAR(speakers[BackLeft], 0.0f, 1e-4f);
    EXPECT_NEAR(speakers[FrontRight], speakers[BackRight], 1e-3f);

    // A stopped voice leaves its path, which goes with its last user.
    ASSERT_EQ(SoundEngine::StopAll(), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(Paths(), 0u);
}

TEST_F(PathPlaybackTest, APausedVoiceHoldsItsPathBack)
{
    Play(PlayMoving);
    const SeUInt32 unpaused = FramesToArrive(30);
    ASSERT_EQ(SoundEngine::StopAll(), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));

    Play(PlayMoving);
    ASSERT_TRUE(Pump(2));
    const TransParams now{0, SeCurveInterpolation_Linear};
    Locked([&] { CSeVoiceManager::FirstLive()->PauseWithFade(now); });
    const SeReal32 heldAt = Position().x;
    ASSERT_TRUE(Pump(10));
    EXPECT_EQ(Position().x, heldAt);
    Locked([&] { CSeVoiceManager::FirstLive()->ResumeWithFade(now, true); });
    // The two frames before the pause count towards the arrival.
    EXPECT_EQ(FramesToArrive(30) + 2, unpaused);
}

TEST_F(PathPlaybackTest, EachListenerSeesThePathInTheFrameItHadWhenThePathFirstNeededIt)
{
    // Listener 1 faces +x; the object is heard through listener 0 only at the start.
    ASSERT_EQ(
        SoundEngine::SetListenerPosition({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, 1), SE_Success);
    ASSERT_EQ(SoundEngine::SetActiveListeners(7, 1), SE_Success);
    Play(PlayAhead);
    std::array<SeReal32, 6> speakers = Speakers();
    EXPECT_NEAR(speakers[FrontLeft], speakers[FrontRight], 1e-4f);

    // Heard through listener 1 from now on: the path is ahead of it in its own frame, not in
    // listener 0's.
    ASSERT_EQ(SoundEngine::SetActiveListeners(7, 2), SE_Success);
    ASSERT_TRUE(Flush());
    speakers = Speakers();
    EXPECT_NEAR(speakers[FrontLeft], speakers[FrontRight], 1e-4f);
    EXPECT_GT(speakers[FrontLeft], 0.5f);

    // Listener 1 turns round: the path stays where it was, now behind it.
    ASSERT_EQ(
        SoundEngine::SetListenerPosition({{-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, 1), SE_Success);
    ASSERT_TRUE(Flush());
    speakers = Speakers();
    EXPECT_NEAR(speakers[FrontLeft], 0.0f, 1e-4f);
    EXPECT_NEAR(speakers[FrontRight], 0.0f, 1e-4f);
    EXPECT_NEAR(speakers[BackLeft], speakers[BackRight], 1e-4f);
    EXPECT_GT(speakers[BackLeft], 0.5f);

    // Listener-relative or not heard by any listener: the panning rule's frame alone.
    ASSERT_EQ(SoundEngine::SetActiveListeners(7, 0), SE_Success);
    ASSERT_TRUE(Flush());
    speakers = Speakers();
    EXPECT_NEAR(speakers[FrontLeft], speakers[FrontRight], 1e-4f);
    EXPECT_GT(speakers[FrontLeft], 0.5f);
}

TEST_F(PathPlaybackTest, AFullPathManagerLeavesTheSoundAtItsFixedPosition)
{
    std::vector<CSePositionPath*> taken = Locked(
        []
        {
            std::vector<CSePositionPath*> paths;
            while (CSePositionPath* path = g_pPathMgr->CreatePath())
                paths.push_back(path);
            return paths;
        });
    Play(PlayAhead);
    ASSERT_NE(Instance(), nullptr);
    EXPECT_EQ(Locked([] { return CSeVoiceManager::FirstLive()->Path(); }), nullptr);
    // One metre ahead, as without a path.
    EXPECT_EQ(Position().z, 1.0f);
    Locked(
        [&]
        {
            for (CSePositionPath* path : taken)
                g_pPathMgr->DeletePath(path);
        });
}

} // namespace PathPlaybackTestCases
