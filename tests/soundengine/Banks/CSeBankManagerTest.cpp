#include "BankEngineTest.h"

#include "Api/CSeEventManager.h"

#include "Banks/CSeLoadedBank.h"
#include "Base/SeGlobalLock.h"
#include "Objects/CSeGlobalLimits.h"
#include "Platform/CSeThread.h"

#include <atomic>
#include <mutex>
#include <condition_variable>
#include <thread>

namespace CSeBankManagerTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeBankID InitBankId = 0x50C63A23; // "Init"
constexpr SeBankID TestBankId = 0x1001;
constexpr SeUniqueID StateId = 0x2001;
constexpr SeUniqueID EventId = 0x2002;

BankDescription InitBank()
{
    BankDescription bank;
    bank.bankId = InitBankId;
    BankProjectSettings settings;
    settings.volumeThresholdDb = -80.0f;
    settings.maxVoices = 40;
    settings.stateGroups = {{0x31, 500, {{0x41, 0x42, 0}, {0x42, 0x41, 250}}}};
    settings.switchMappings = {{0x51, 0x61, {BankGraphPoint::Switch(0.0f, 0x71), BankGraphPoint::Switch(50.0f, 0x72)}}};
    settings.gameParameters = {{0x61, 25.0f}, {0x62, -3.0f}};
    bank.settings = settings;
    BankEnvironment environment;
    environment.curves[0] = {true, 2, {BankGraphPoint::Value(0.0f, 0.0f), BankGraphPoint::Value(100.0f, -6.0f)}};
    environment.curves[3] = {true, 0, {BankGraphPoint::Value(0.0f, 1.0f)}};
    bank.environment = environment;
    return bank;
}

// Bank names stay registered until the engine ends: only the first test's bank carries some.
BankDescription TestBank(bool withNames = false)
{
    BankDescription bank;
    bank.bankId = TestBankId;
    bank.items = {BankWriter::StateItem(StateId, {BankStateProperty::Float(0, -6.0f)}), BankWriter::EventItem(EventId)};
    bank.media = {{0x3001, std::vector<uint8_t>(100, 1)}, {0x3002, std::vector<uint8_t>(7, 2)},
        {0x3003, std::vector<uint8_t>(33, 3)}};
    if (withNames)
        bank.bankNames = {{0x4001, "Music"}, {0x4002, "Voices"}};
    return bank;
}

bool IsIndexed(SeIndexType table, SeUniqueID id)
{
    CSeIndexedObject* object = g_pIndex->Table(table).GetPtrAndAddRef(id);
    if (object)
        object->Release();
    return object != nullptr;
}

// Callbacks as they arrive: (bank id, result, pool id, cookie, on the bank thread).
struct Delivery
{
    SeBankID bankId;
    SERESULT result;
    SeMemPoolId poolId;
    void* cookie;
    bool onBankThread;
};
std::mutex g_deliveryLock;
std::condition_variable g_delivered;
std::vector<Delivery> g_deliveries;

void Deliver(SeBankID bankId, SERESULT result, SeMemPoolId poolId, void* cookie)
{
    std::lock_guard guard(g_deliveryLock);
    g_deliveries.push_back(
        {bankId, result, poolId, cookie, CSeThread::CurrentThreadId() == g_pBankMgr->GetBankThreadId()});
    g_delivered.notify_all();
}

std::vector<Delivery> WaitForDeliveries(size_t count)
{
    std::unique_lock guard(g_deliveryLock);
    g_delivered.wait_for(guard, std::chrono::seconds(10), [count] { return g_deliveries.size() >= count; });
    std::vector<Delivery> out;
    out.swap(g_deliveries);
    return out;
}
}

using BankManager = BankEngineTest;

TEST_F(BankManager, InitAndTestBanksLoadFromMemoryAndUnloadWithoutTrace)
{
    AlignedBank init(BankWriter::Write(InitBank()));
    AlignedBank test(BankWriter::Write(TestBank(true)));
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank(init.Data(), init.Size(), bankId), SE_Success);
    EXPECT_EQ(bankId, InitBankId);
    EXPECT_EQ(m_sink.lines,
        (std::vector<std::string>{"group 49 500", "transition 49 65>66 0", "transition 49 66>65 250",
            "switch 81 on 97 (0,113) (50,114)", "default 97 25", "default 98 -3", "curve 0/0 on 2 (0,0) (100,-6)",
            "curve 0/1 off 0", "curve 1/0 off 0", "curve 1/1 on 0 (0,1)"}));
    // The bank's limits hold until the game sets its own.
    EXPECT_EQ(CSeGlobalLimits::MaxNumVoices(), 40);
    EXPECT_FLOAT_EQ(CSeGlobalLimits::VolumeThresholdDb(), -80.0f);

    ASSERT_EQ(SoundEngine::LoadBank(test.Data(), test.Size(), bankId), SE_Success);
    EXPECT_EQ(bankId, TestBankId);
    EXPECT_TRUE(IsIndexed(SeIndexType_State, StateId));
    EXPECT_TRUE(IsIndexed(SeIndexType_Event, EventId));
    EXPECT_STREQ(g_pBankMgr->GetBankFileName(0x4002), "Voices.bnk");
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        CSeLoadedBank* bank = g_pBankMgr->FindBankLocked(TestBankId);
        ASSERT_NE(bank, nullptr);
        // The media stay in the caller's memory.
        ASSERT_EQ(bank->m_mediaCount, 3u);
        EXPECT_GE(bank->m_mediaBlock, test.Data());
        EXPECT_LE(bank->m_mediaBlock + bank->m_mediaSize, test.Data() + test.Size());
        EXPECT_EQ(bank->m_mediaBlock[bank->m_mediaIndex[2].offset], 3);
    }

    EXPECT_EQ(SoundEngine::LoadBank(test.Data(), test.Size(), bankId), SE_BankAlreadyLoaded);
    EXPECT_EQ(SoundEngine::UnloadBank(TestBankId), SE_Success);
    EXPECT_EQ(SoundEngine::UnloadBank(InitBankId), SE_Success);
    // Unloading a bank that is not loaded is done at once.
    EXPECT_EQ(SoundEngine::UnloadBank(TestBankId), SE_Success);
    EXPECT_EQ(IndexedObjects(), 0u);
    EXPECT_EQ(SE::MemoryMgr::GetNumPools(), m_baselinePools);
}

TEST_F(BankManager, MemoryBanksAreCheckedBeforeTheyAreQueued)
{
    std::vector<uint8_t> bytes = BankWriter::Write(TestBank());
    AlignedBank unaligned(bytes, 4);
    std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 23);
    AlignedBank tooShort(header);
    BankDescription old = TestBank();
    old.version = 71;
    AlignedBank oldVersion(BankWriter::Write(old));
    SeBankID bankId = 0;
    EXPECT_EQ(SoundEngine::LoadBank(unaligned.Data(), unaligned.Size(), bankId), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::LoadBank(tooShort.Data(), tooShort.Size(), bankId), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::LoadBank(static_cast<const void*>(nullptr), 100, bankId), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::LoadBank(oldVersion.Data(), oldVersion.Size(), bankId), SE_WrongBankVersion);
    EXPECT_EQ(bankId, TestBankId);
    ExpectNothingLeft();
}

TEST_F(BankManager, CallbacksCarryBankResultPoolAndCookieOnTheBankThread)
{
    AlignedBank test(BankWriter::Write(TestBank()));
    BankDescription old = TestBank();
    old.version = 73;
    old.bankId = 0x1002;
    AlignedBank oldVersion(BankWriter::Write(old));
    int first = 0, second = 0, third = 0;
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank(test.Data(), test.Size(), &Deliver, &first, bankId), SE_Success);
    ASSERT_EQ(SoundEngine::LoadBank(oldVersion.Data(), oldVersion.Size(), &Deliver, &second, bankId), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank(TestBankId, &Deliver, &third), SE_Success);
    std::vector<Delivery> calls = WaitForDeliveries(3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].bankId, TestBankId);
    EXPECT_EQ(calls[0].result, SE_Success);
    EXPECT_EQ(calls[0].poolId, SE_INVALID_POOL_ID);
    EXPECT_EQ(calls[0].cookie, &first);
    EXPECT_TRUE(calls[0].onBankThread);
    EXPECT_EQ(calls[1].bankId, 0x1002u);
    EXPECT_EQ(calls[1].result, SE_WrongBankVersion);
    EXPECT_EQ(calls[1].cookie, &second);
    EXPECT_EQ(calls[2].bankId, TestBankId);
    EXPECT_EQ(calls[2].result, SE_Success);
    EXPECT_EQ(calls[2].cookie, &third);
    ExpectNothingLeft();
}

TEST_F(BankManager, ACancelledCookieGetsNoCallbackWhileItsLoadsStillHappen)
{
    AlignedBank test(BankWriter::Write(TestBank()));
    BankDescription otherDescription;
    otherDescription.bankId = 0x1003;
    otherDescription.items = {BankWriter::StateItem(0x2003)};
    AlignedBank other(BankWriter::Write(otherDescription));
    int cookie = 0;
    SeBankID bankId = 0;
    {
        // The engine's global lock keeps the bank thread at its first item, so both loads are
        // still due when the cookie is cancelled.
        CSeAutoLock<CSeLock> global(SeGlobalLock());
        ASSERT_EQ(SoundEngine::LoadBank(test.Data(), test.Size(), &Deliver, &cookie, bankId), SE_Success);
        ASSERT_EQ(SoundEngine::LoadBank(other.Data(), other.Size(), &Deliver, &cookie, bankId), SE_Success);
        SoundEngine::CancelBankCallbackCookie(&cookie);
    }
    // Commands run in order: once a later blocking load is done, both cancelled ones ran.
    EXPECT_EQ(SoundEngine::LoadBank(test.Data(), test.Size(), bankId), SE_BankAlreadyLoaded);
    EXPECT_TRUE(IsIndexed(SeIndexType_State, 0x2003));
    {
        std::lock_guard guard(g_deliveryLock);
        EXPECT_TRUE(g_deliveries.empty());
    }
    EXPECT_EQ(SoundEngine::ClearBanks(), SE_Success);
    ExpectNothingLeft();
}

TEST_F(BankManager, BanksClearedWhileShutdownStopsTheAudioThreadLetShutdownEnd)
{
    AlignedBank test(BankWriter::Write(TestBank()));
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank(test.Data(), test.Size(), bankId), SE_Success);
    // Shutdown's first step has run: nobody executes the release the bank thread asks for.
    g_pEventMgr->StopThread();
    std::atomic<SERESULT> cleared{SE_Fail};
    std::thread clearing([&cleared] { cleared = SoundEngine::ClearBanks(); });
    auto releaseQueued = []
    {
        bool queued = false;
        g_pEventMgr->ForEachQueuedMessage(
            [&queued](const SeApiMessage& message) { queued |= message.type == SeApiMsg_KillBank; });
        return queued;
    };
    while (!releaseQueued())
        std::this_thread::yield();

    SoundEngine::Term();
    clearing.join();
    EXPECT_EQ(cleared.load(), SE_Success);
}

TEST_F(BankManager, PreparationCommandsAreCheckedThenCarryTheirIdsToTheBankThread)
{
    const SeUniqueID ids[3] = {0x2101, 0x2102, 0x2103};
    const char* names[2] = {"Play_Door", nullptr};
    EXPECT_EQ(SoundEngine::PrepareEvent(SePreparation_Load, ids, 0), SE_InvalidParameter);
    EXPECT_EQ(
        SoundEngine::PrepareEvent(SePreparation_Load, static_cast<const SeUniqueID*>(nullptr), 2), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::PrepareEvent(SePreparation_Load, names, 2), SE_IDNotFound);
    EXPECT_EQ(SoundEngine::PrepareGameSyncs(SePreparation_Load, SeGroupType_State, 0x31, ids, 0), SE_InvalidParameter);
    EXPECT_EQ(
        SoundEngine::PrepareGameSyncs(SePreparation_Load, SeGroupType_State, 0x31, nullptr, 1), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::PrepareGameSyncs(
                  SePreparation_Load, SeGroupType_State, static_cast<const char*>(nullptr), names, 1),
        SE_IDNotFound);

    // The switch group's prepared values are kept until Term: listed before the count starts.
    ASSERT_EQ(SoundEngine::PrepareGameSyncs(SePreparation_Load, SeGroupType_Switch, 0x51, ids, 3), SE_Success);
    m_baselineUsed = DefaultPoolUsed();

    int single = 0, several = 0, syncs = 0;
    ASSERT_EQ(SoundEngine::PrepareEvent(SePreparation_Load, names, 1, &Deliver, &single), SE_Success);
    ASSERT_EQ(SoundEngine::PrepareEvent(SePreparation_Unload, ids, 3, &Deliver, &several), SE_Success);
    ASSERT_EQ(SoundEngine::PrepareGameSyncs(SePreparation_Load, SeGroupType_Switch, 0x51, ids, 3, &Deliver, &syncs),
        SE_Success);
    EXPECT_EQ(SoundEngine::ClearPreparedEvents(), SE_Success);
    std::vector<Delivery> calls = WaitForDeliveries(3);
    ASSERT_EQ(calls.size(), 3u);
    // One event names itself in the callback; several, or game syncs, give 0.
    EXPECT_EQ(calls[0].bankId, SoundEngine::GetIDFromString("play_door"));
    EXPECT_EQ(calls[0].cookie, &single);
    EXPECT_EQ(calls[1].bankId, 0u);
    EXPECT_EQ(calls[1].cookie, &several);
    EXPECT_EQ(calls[2].bankId, 0u);
    EXPECT_EQ(calls[2].poolId, SE_INVALID_POOL_ID);
    EXPECT_EQ(calls[2].cookie, &syncs);
    // The copied id arrays went with their commands.
    ExpectNothingLeft();

    int bank = 0;
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Load, "Prepared.bnk", &Deliver, &bank), SE_Success);
    calls = WaitForDeliveries(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bankId, SoundEngine::GetIDFromString("Prepared"));
    EXPECT_EQ(calls[0].poolId, SE_INVALID_POOL_ID);
    EXPECT_STREQ(g_pBankMgr->GetBankFileName(calls[0].bankId), "Prepared.bnk");
}

} // namespace CSeBankManagerTestCases
