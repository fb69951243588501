#include "Base/SeThreadGuard.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace SE;

namespace
{
// The audio thread's id for one test, given back at its end.
class AudioThreadIs
{
public:
    explicit AudioThreadIs(SeUInt32 id) : m_previous(CSeAudioClock::AudioThreadId())
    {
        CSeAudioClock::SetAudioThreadId(id);
    }
    ~AudioThreadIs() { CSeAudioClock::SetAudioThreadId(m_previous); }

private:
    SeUInt32 m_previous;
};

SeUInt32 OtherThreadId()
{
    SeUInt32 id = 0;
    std::thread([&] { id = CSeThread::CurrentThreadId(); }).join();
    return id;
}
} // namespace

TEST(SeThreadGuard, AnyThreadIsTheAudioThreadWhileNoneRuns)
{
    AudioThreadIs none(0);
    EXPECT_TRUE(SeOnAudioThread());
    bool other = false;
    std::thread([&] { other = SeOnAudioThread(); }).join();
    EXPECT_TRUE(other);
}

TEST(SeThreadGuard, WhileTheAudioThreadRunsOnlyItPasses)
{
    AudioThreadIs self(CSeThread::CurrentThreadId());
    EXPECT_TRUE(SeOnAudioThread());
    bool other = true;
    std::thread([&] { other = SeOnAudioThread(); }).join();
    EXPECT_FALSE(other);
}

TEST(SeThreadGuard, WhileTheAudioThreadRunsTheGlobalLockHolderPassesUntilItLetsGo)
{
    AudioThreadIs running(OtherThreadId());
    EXPECT_FALSE(SeOnAudioThread());
    bool other = true;
    {
        std::lock_guard<CSeLock> outer(SeGlobalLock());
        EXPECT_TRUE(SeOnAudioThread());
        {
            std::lock_guard<CSeLock> inner(SeGlobalLock());
            EXPECT_TRUE(SeOnAudioThread());
        }
        EXPECT_TRUE(SeOnAudioThread()) << "still held once after the inner release";
        std::thread([&] { other = SeOnAudioThread(); }).join();
    }
    EXPECT_FALSE(other) << "a thread waiting beside the holder is not the holder";
    EXPECT_FALSE(SeOnAudioThread());
    ASSERT_TRUE(SeGlobalLock().TryLock());
    EXPECT_TRUE(SeOnAudioThread());
    SeGlobalLock().Unlock();
    EXPECT_FALSE(SeOnAudioThread());
}

#ifndef NDEBUG
TEST(SeThreadGuardDeathTest, AudioThreadEntryCalledFromAnotherThreadStopsTheProgram)
{
    AudioThreadIs running(OtherThreadId());
    EXPECT_DEATH(SE_ASSERT_AUDIO_THREAD(), "called off the audio thread");
}
#endif
