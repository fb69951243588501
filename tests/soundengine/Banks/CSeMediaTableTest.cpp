#include "BankEngineTest.h"
#include "MediaLook.h"

#include "Banks/CSeLoadedBank.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// Every order of unloading three banks that hold one media: the earliest loaded bank still loaded
// answers, and the media goes with the last of them.
TEST_F(MediaTable, TheEarliestHolderLeftAnswersInEveryUnloadOrder)
{
    const SeBankID banks[3] = {0x20, 0x21, 0x22};
    std::vector<std::unique_ptr<AlignedBank>> bytes;
    for (uint8_t b = 0; b < 3; ++b)
        bytes.push_back(std::make_unique<AlignedBank>(BankWriter::Write(
            MediaBank(banks[b], {{Shared, std::vector<uint8_t>(8 + b, static_cast<uint8_t>(b + 1))}}))));
    int order[3] = {0, 1, 2};
    do
    {
        for (const auto& bank : bytes)
        {
            SeBankID bankId = 0;
            ASSERT_EQ(SoundEngine::LoadBank(bank->Data(), bank->Size(), bankId), SE_Success);
        }
        bool loaded[3] = {true, true, true};
        for (int step = 0; step < 3; ++step)
        {
            ASSERT_EQ(SoundEngine::UnloadBank(banks[order[step]]), SE_Success);
            loaded[order[step]] = false;
            const MediaSeen seen = LookAtMedia(Shared);
            const int expected = loaded[0] ? 0 : loaded[1] ? 1 : loaded[2] ? 2 : -1;
            const std::string what = "unloading " + std::to_string(order[0]) + std::to_string(order[1])
                + std::to_string(order[2]) + ", step " + std::to_string(step);
            ASSERT_EQ(seen.found, expected >= 0) << what;
            if (expected >= 0)
            {
                EXPECT_EQ(seen.first, expected + 1) << what;
                EXPECT_EQ(seen.size, 8u + expected) << what;
            }
        }
        EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
    } while (std::next_permutation(order, order + 3));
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
