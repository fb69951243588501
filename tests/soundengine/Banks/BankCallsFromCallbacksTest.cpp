// Blocking bank calls made from the engine's own callbacks, and a bank that a file package says is
// longer than the package holds.
#include "../Hierarchy/HierarchyTestSupport.h"

#include "PackageWriter.h"

#include <atomic>
#include <filesystem>

using namespace SE;
using namespace SE::Tools;

namespace
{
struct Answers
{
    std::atomic<int> calls{0};
    std::atomic<int> loadResult{0};
    std::atomic<int> unloadResult{0};
};

// A blocking load and a blocking unload from inside a callback: each must answer at once.
void CallBlocking(Answers& answers)
{
    SeBankID id = 0;
    answers.loadResult = SoundEngine::LoadBank("Other.bnk", SE_INVALID_POOL_ID, id);
    answers.unloadResult = SoundEngine::UnloadBank("Other.bnk");
    ++answers.calls;
}
} // namespace

using BankCallsFromCallbacks = HierarchyTest;

TEST_F(BankCallsFromCallbacks, BlockingCallsInABankCallbackAnswerAtOnceAndTheBankThreadGoesOn)
{
    BankDescription bank;
    ASSERT_EQ(BankWriter::WriteFile(bank, m_dir / "First.bnk"), true);
    ASSERT_EQ(BankWriter::WriteFile(bank, m_dir / "Other.bnk"), true);
    Answers answers;
    auto callback = [](SeBankID, SERESULT, SeMemPoolId, void* cookie) { CallBlocking(*static_cast<Answers*>(cookie)); };
    SeBankID id = 0;
    ASSERT_EQ(SoundEngine::LoadBank("First.bnk", callback, &answers, SE_INVALID_POOL_ID, id), SE_Success);
    ASSERT_TRUE(WaitFor([&] { return answers.calls.load() == 1; }));
    EXPECT_EQ(answers.loadResult.load(), SE_Fail);
    EXPECT_EQ(answers.unloadResult.load(), SE_Fail);
    // The bank thread still serves.
    EXPECT_EQ(SoundEngine::LoadBank("Other.bnk", SE_INVALID_POOL_ID, id), SE_Success);
}

TEST_F(BankCallsFromCallbacks, BlockingCallsInAnEventCallbackAnswerAtOnceAndTheAudioThreadGoesOn)
{
    BankAction stop;
    stop.type = 0x0104;
    BankDescription game;
    game.items = {BankItems::Action(0x301, stop), BankWriter::EventItem(0x300, {0x301})};
    ASSERT_EQ(Load("Game", game), SE_Success);
    BankDescription other;
    ASSERT_TRUE(BankWriter::WriteFile(other, m_dir / "Other.bnk"));
    Answers answers;
    auto callback = [](SeUInt32, void* info)
    { CallBlocking(*static_cast<Answers*>(static_cast<SeCallbackInfo*>(info)->cookie)); };
    ASSERT_NE(SoundEngine::PostEvent(0x300u, 1, SeCallback_EndOfEvent, callback, &answers), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(WaitFor([&] { return answers.calls.load() == 1; }));
    EXPECT_EQ(answers.loadResult.load(), SE_Fail);
    EXPECT_EQ(answers.unloadResult.load(), SE_Fail);
    ASSERT_TRUE(Pump(2)); // frames still come
}

TEST_F(BankCallsFromCallbacks, ABankRunningPastItsPackagesEndIsInvalidAndLeavesNothing)
{
    BankDescription bank;
    bank.bankId = 0x801;
    bank.items = {BankWriter::StateItem(7), BankWriter::StateItem(8)};
    PackageWriter package;
    package.AddSoundBank(0x801, BankWriter::Write(bank));
    std::vector<uint8_t> bytes = package.Write();
    bytes.pop_back(); // the bank, last in the package, lacks its last byte
    TestSupport::WriteWholeFile(m_dir / "Cut.pck", std::string(bytes.begin(), bytes.end()));
    uint32_t packageId = 0;
    ASSERT_EQ(m_io.LoadFilePackage(u"Cut.pck", packageId), SE_Success);
    EXPECT_EQ(SoundEngine::LoadBank(0x801, SE_INVALID_POOL_ID), SE_InvalidFile);
    EXPECT_EQ(Locked([] { return g_pIndex->Table(SeIndexType_State).Count(); }), 0u);
    EXPECT_EQ(m_io.UnloadFilePackage(packageId), SE_Success);
}
