#include "BankEngineTest.h"
#include "MediaLook.h"

#include "Banks/CSeLoadedBank.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeMediaID Shared = 0x3001;
constexpr SeMediaID OnlyInSecond = 0x3002;

BankDescription MediaBank(SeBankID bankId, std::vector<BankMedia> media)
{
    BankDescription bank;
    bank.bankId = bankId;
    bank.media = std::move(media);
    return bank;
}

std::mutex g_lock;
std::condition_variable g_unloaded;
int g_unloads = 0;
void CountUnload(SeBankID, SERESULT, SeMemPoolId, void*)
{
    std::lock_guard guard(g_lock);
    ++g_unloads;
    g_unloaded.notify_all();
}
}

using MediaTable = BankEngineTest;

TEST_F(MediaTable, AMediaHeldByTwoBanksOutlivesTheFirstUnload)
{
    AlignedBank first(BankWriter::Write(MediaBank(0x10, {{Shared, std::vector<uint8_t>(40, 1)}})));
    AlignedBank second(BankWriter::Write(
        MediaBank(0x11, {{OnlyInSecond, std::vector<uint8_t>(9, 3)}, {Shared, std::vector<uint8_t>(24, 2)}})));
    SeBankID bankId = 0;
    EXPECT_FALSE(LookAtMedia(Shared).found);
    ASSERT_EQ(SoundEngine::LoadBank(first.Data(), first.Size(), bankId), SE_Success);
    ASSERT_EQ(SoundEngine::LoadBank(second.Data(), second.Size(), bankId), SE_Success);
    EXPECT_EQ(g_pBankMgr->Media().Count(), 2u);

    // The first holder answers while it is loaded.
    MediaSeen seen = LookAtMedia(Shared);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.first, 1);
    EXPECT_EQ(seen.size, 40u);

    ASSERT_EQ(SoundEngine::UnloadBank(0x10), SE_Success);
    seen = LookAtMedia(Shared);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.first, 2);
    EXPECT_EQ(seen.size, 24u);

    ASSERT_EQ(SoundEngine::UnloadBank(0x11), SE_Success);
    EXPECT_FALSE(LookAtMedia(Shared).found);
    EXPECT_FALSE(LookAtMedia(OnlyInSecond).found);
    EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
    ExpectNothingLeft();
}

TEST_F(MediaTable, AMediaInUseKeepsItsBankUntilItIsGivenBack)
{
    AlignedBank bytes(BankWriter::Write(MediaBank(0x12, {{Shared, std::vector<uint8_t>(16, 5)}})));
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank(bytes.Data(), bytes.Size(), bankId), SE_Success);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    CSeLoadedBank* holder = nullptr;
    ASSERT_TRUE(g_pBankMgr->GetMedia(Shared, data, size, holder));
    ASSERT_NE(holder, nullptr);

    g_unloads = 0;
    ASSERT_EQ(SoundEngine::UnloadBank(0x12, &CountUnload, nullptr), SE_Success);
    // Once the unload has begun the media are no longer handed out, but the bank is not gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (LookAtMedia(Shared).found && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(LookAtMedia(Shared).found);
    {
        std::lock_guard guard(g_lock);
        EXPECT_EQ(g_unloads, 0);
    }
    EXPECT_EQ(data[15], 5);

    g_pBankMgr->ReleaseMedia(Shared);
    CSeLoadedBank::Release(holder, false);
    std::unique_lock guard(g_lock);
    EXPECT_TRUE(g_unloaded.wait_for(guard, std::chrono::seconds(10), [] { return g_unloads == 1; }));
    guard.unlock();
    ExpectNothingLeft();
}

TEST_F(MediaTable, EntriesWithoutIdAreSkippedAndReloadingIndexesAgain)
{
    AlignedBank bytes(
        BankWriter::Write(MediaBank(0x13, {{0, std::vector<uint8_t>(8, 9)}, {Shared, std::vector<uint8_t>(4, 7)}})));
    SeBankID bankId = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_EQ(SoundEngine::LoadBank(bytes.Data(), bytes.Size(), bankId), SE_Success);
        EXPECT_EQ(g_pBankMgr->Media().Count(), 1u);
        EXPECT_EQ(LookAtMedia(Shared).first, 7);
        ASSERT_EQ(SoundEngine::UnloadBank(0x13), SE_Success);
        EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
    }
    ExpectNothingLeft();
}
