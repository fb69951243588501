// The command list over the recording voices: play commands make voices, a voice waits for its
// stream and holds back the commands queued with its play, stops reach voices not started yet.
#include "LowerEngineTestSupport.h"
#include "Voice/VoiceTestSupport.h"

#include "LowerEngine/CSeRecordedVoice.h"
#include "LowerEngine/ISeLEngineRecorder.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/LEngineCommands.h"

#include <set>
#include <string>
#include <vector>

using namespace SE;

namespace
{
std::vector<std::string> g_log;

class Instance final : public TestVoiceOwner
{
public:
    explicit Instance(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

    void NotifyVoiceStarted() override { g_log.push_back(m_name + " started"); }
    void NotifyVoiceStopped() override { g_log.push_back(m_name + " stopped"); }
    void NotifyVoiceDestroyed(bool failed) override
    {
        voice = nullptr;
        g_log.push_back(m_name + (failed ? " failed" : " gone"));
    }

    CSeRecordedVoice* Voice() const { return static_cast<CSeRecordedVoice*>(voice); }

private:
    std::string m_name;
};

// Logs the commands that reach voices; an instance's stream is ready once listed.
class Recorder final : public ISeLEngineRecorder
{
public:
    std::set<const ISeVoiceOwner*> ready;

    void OnCommand(ISeVoiceOwner* instance, SeUInt32 command, SeReal32) override
    {
        g_log.push_back(static_cast<Instance*>(instance)->Name() + " cmd " + std::to_string(command));
    }
    void OnBusCall(SeLEngineBusCall, SeUniqueID, SeReal32, SeUInt32, SeUInt32) override {}
    void OnVoiceFrame(CSeRecordedVoice&) override {}
    bool IsStreamReady(ISeVoiceOwner* instance) override { return ready.count(instance) != 0; }
};

class LEngineCommands : public LowerEnginePoolTest
{
protected:
    void SetUp() override
    {
        LowerEnginePoolTest::SetUp();
        g_log.clear();
        ASSERT_EQ(LEngine::InitCommands(), SE_Success);
        LEngine::SetRecorder(&m_recorder);
    }
    void TearDown() override
    {
        LEngine::SetRecorder(nullptr);
        LEngine::TermCommands();
        LowerEnginePoolTest::TearDown();
    }
    // What the audio thread does after its pass over the messages, then in a rendered frame.
    static std::vector<std::string> Frame()
    {
        g_log.clear();
        if (LEngine::HasPendingPlayCommands())
            LEngine::ProcessPlayCommands();
        LEngine::PerformCommands();
        LEngine::AdvanceWaitingVoices(CSeAudioClock::FrameLength);
        LEngine::RunVoices();
        return g_log;
    }
    void Ready(const Instance& instance) { m_recorder.ready.insert(&instance); }

    using Log = std::vector<std::string>;
    Recorder m_recorder;
    // They outlive the voices, which the tear-down ends.
    Instance a{"a"}, b{"b"}, c{"c"};
};
} // namespace

TEST_F(LEngineCommands, AStopBeforeTheVoiceExistsCancelsThePlay)
{
    Ready(a);
    ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &a), SE_Success);
    LEngine::EnqueueCommand(LEngine::SeLECommand_Pause, &a);
    g_log.clear();
    ASSERT_EQ(LEngine::EnqueueStop(&a), SE_Success);
    EXPECT_EQ(g_log, (Log{"a failed"}));
    EXPECT_EQ(LEngine::QueuedCommandCount(), 0u);
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(a.Voice(), nullptr);
}

TEST_F(LEngineCommands, SoundsOfOneOperationStartTogetherOnceEveryStreamIsReady)
{
    LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &a);
    LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &b);
    LEngine::NextCommandBatch();
    // A later operation whose sound is ready does not wait for the earlier one.
    LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &c);
    LEngine::NextCommandBatch();
    LEngine::EnqueueCommand(LEngine::SeLECommand_Pause, &a);
    LEngine::NextCommandBatch();
    Ready(c);

    EXPECT_EQ(Frame(), (Log{"c cmd 0", "c started"}));
    ASSERT_NE(a.Voice(), nullptr);
    EXPECT_EQ(LEngine::WaitingVoiceCount(), 2u);

    Ready(a);
    EXPECT_EQ(Frame(), Log{}) << "b still prebuffers";
    Ready(b);
    // The pause of a later operation stays queued until a has started, then reaches it.
    EXPECT_EQ(Frame(), (Log{"a cmd 0", "a started", "b cmd 0", "b started", "a cmd 3"}));
    EXPECT_EQ(LEngine::WaitingVoiceCount(), 0u);
    EXPECT_EQ(LEngine::QueuedCommandCount(), 0u);
    EXPECT_TRUE(a.Voice()->IsPaused());
    EXPECT_FALSE(b.Voice()->IsPaused());
}

TEST_F(LEngineCommands, AStopReachesAWaitingVoiceWhichGoesInTheNextPass)
{
    LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &a);
    LEngine::NextCommandBatch();
    EXPECT_EQ(Frame(), Log{});
    ASSERT_NE(a.Voice(), nullptr);

    ASSERT_EQ(LEngine::EnqueueStop(&a), SE_Success);
    LEngine::NextCommandBatch();
    EXPECT_EQ(Frame(), (Log{"a cmd 2", "a stopped", "a gone"}));
    EXPECT_EQ(a.Voice(), nullptr);
    EXPECT_EQ(LEngine::WaitingVoiceCount(), 0u);
    EXPECT_EQ(LEngine::QueuedCommandCount(), 0u) << "the play never starts";
    Ready(a);
    EXPECT_EQ(Frame(), Log{});
}

TEST_F(LEngineCommands, PlayPausedAndASecondPlay)
{
    Ready(a);
    Ready(b);
    LEngine::EnqueueCommand(LEngine::SeLECommand_PlayPaused, &a);
    LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &b);
    LEngine::NextCommandBatch();
    EXPECT_EQ(Frame(), (Log{"a cmd 1", "a started", "b cmd 0", "b started"}));
    EXPECT_TRUE(a.Voice()->IsPaused());

    // A play for a voice that already plays stops it.
    LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &b);
    LEngine::NextCommandBatch();
    EXPECT_EQ(Frame(), (Log{"b stopped", "b gone"}));
    EXPECT_EQ(b.Voice(), nullptr);
    LEngine::EnqueueCommand(LEngine::SeLECommand_Resume, &a);
    EXPECT_EQ(Frame(), (Log{"a cmd 4"}));
    EXPECT_FALSE(a.Voice()->IsPaused());
}

TEST_F(LEngineCommands, CommandsForAnInstanceWithoutAVoiceAreDropped)
{
    LEngine::EnqueueCommand(LEngine::SeLECommand_Pause, &a);
    LEngine::EnqueueCommand(LEngine::SeLECommand_Seek, &a);
    ASSERT_EQ(LEngine::EnqueueStop(&a), SE_Success);
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(LEngine::QueuedCommandCount(), 0u);
}

TEST_F(LEngineCommands, OverflowNodesBeyondTheBlockAreFreedAgain)
{
    std::vector<Instance> instances;
    instances.reserve(600);
    for (int i = 0; i < 600; ++i)
        instances.emplace_back("i" + std::to_string(i));
    const uint32_t before = PoolUsed();
    for (Instance& instance : instances)
        ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_Pause, &instance), SE_Success);
    EXPECT_EQ(LEngine::QueuedCommandCount(), 600u);
    EXPECT_GT(PoolUsed(), before);
    Frame();
    EXPECT_EQ(LEngine::QueuedCommandCount(), 0u);
    EXPECT_EQ(PoolUsed(), before);
}
