// Media brought into memory one by one: events, game syncs and banks prepared instead of loaded,
// with the media table answering for prepared copies and loaded banks alike.
#include "../Hierarchy/HierarchyTestSupport.h"

#include "Banks/CSeBankManager.h"
#include "ByteWriter.h"
#include "MediaLook.h"
#include "Banks/CSeLoadedBank.h"
#include "Sync/CSeStateGroupMgr.h"

#include <algorithm>

namespace MediaPreparationTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID SoundA = 0x200;
constexpr SeUniqueID SoundB = 0x201;
constexpr SeUniqueID SoundMissing = 0x202;
constexpr SeUniqueID EventA = 0x500;
constexpr SeUniqueID EventB = 0x501;
constexpr SeUniqueID EventBoth = 0x502;
constexpr SeUniqueID EventNoFile = 0x503;
constexpr SeMediaID MediaA = 0xA1;
constexpr SeMediaID MediaB = 0xA2;
constexpr SeMediaID MediaOther = 0xA3;

// A bank of media only: a decoy first, then A and B, each with its own byte.
BankDescription MediaBank()
{
    BankDescription media;
    media.bankId = SoundEngine::GetIDFromString("Media");
    media.media = {{MediaOther, std::vector<uint8_t>(64, 9)}, {MediaA, std::vector<uint8_t>(100, 1)},
        {MediaB, std::vector<uint8_t>(50, 2)}};
    return media;
}

struct Callback
{
    std::mutex mutex;
    std::vector<std::pair<SeBankID, SERESULT>> calls;
};
void Record(SeBankID bankId, SERESULT result, SeMemPoolId, void* cookie)
{
    auto* callback = static_cast<Callback*>(cookie);
    std::lock_guard<std::mutex> guard(callback->mutex);
    callback->calls.emplace_back(bankId, result);
}
} // namespace

class MediaPreparation : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        m_mediaBank = MediaBank();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankDescription game;
        game.bankNames = {{m_mediaBank.bankId, "Media"}};
        game.items = {Sound(SoundA, MediaA, 100), Sound(SoundB, MediaB, 50),
            // Its media is nowhere: preparing it reads past the end of the bank.
            BankItems::Sound(SoundMissing, MediaSource(0xA9, 1u << 20, 10), ToMaster()),
            BankItems::PlayAction(0x301, SoundA, m_mediaBank.bankId),
            BankItems::PlayAction(0x302, SoundB, m_mediaBank.bankId),
            BankItems::PlayAction(0x303, SoundA, m_mediaBank.bankId),
            BankItems::PlayAction(0x304, SoundB, m_mediaBank.bankId),
            BankItems::PlayAction(0x305, SoundMissing, 0x5EED), BankWriter::EventItem(EventA, {0x301}),
            BankWriter::EventItem(EventB, {0x302}), BankWriter::EventItem(EventBoth, {0x303, 0x304}),
            BankWriter::EventItem(EventNoFile, {0x305})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        BankWriter::WriteFile(m_mediaBank, m_dir / "Media.bnk");
        m_baselineUsed = PrepareUsed();
    }

    static BankNodeParams ToMaster()
    {
        BankNodeParams params;
        params.outputBusId = MasterBus;
        return params;
    }
    BankSourceRecord MediaSource(SeMediaID id, uint32_t offset, uint32_t size) const
    {
        BankSourceRecord source = BankItems::InBankSource(id, m_mediaBank.bankId, size);
        source.fileOffset = offset;
        return source;
    }
    BankBuiltItem Sound(SeUniqueID id, SeMediaID media, uint32_t size) const
    {
        return BankItems::Sound(
            id, MediaSource(media, BankWriter::MediaFileOffset(m_mediaBank, media), size), ToMaster());
    }

    static SERESULT PrepareEvents(std::vector<SeUniqueID> ids, SePreparationType type = SePreparation_Load)
    {
        return SoundEngine::PrepareEvent(type, ids.data(), static_cast<SeUInt32>(ids.size()));
    }
    // The prepare pool is the default pool: what it holds beyond the loaded banks.
    static uint32_t PrepareUsed()
    {
        MemoryMgr::PoolMemInfo info{};
        MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
        return info.uUsed;
    }
    bool BankListed(SeBankID id)
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        return g_pBankMgr->FindBankLocked(id) != nullptr;
    }
    // Nothing a preparation took is left: no media, no prepared bank, no memory.
    void ExpectNothingPrepared()
    {
        EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
        EXPECT_FALSE(BankListed(m_mediaBank.bankId));
        EXPECT_EQ(PrepareUsed(), m_baselineUsed);
    }

    BankDescription m_mediaBank;
    uint32_t m_baselineUsed = 0;
};

TEST_F(MediaPreparation, AnEventPreparedTwiceKeepsItsMediaUntilItIsUnpreparedTwice)
{
    ASSERT_EQ(PrepareEvents({EventA}), SE_Success);
    MediaSeen seen = LookAtMedia(MediaA);
    EXPECT_TRUE(seen.found);
    EXPECT_FALSE(seen.fromBank);
    EXPECT_EQ(seen.size, 100u);
    EXPECT_EQ(seen.first, 1);
    EXPECT_EQ(seen.last, 1);
    // The bank was prepared as structure only: its other media are not in memory.
    EXPECT_FALSE(LookAtMedia(MediaB).found);
    EXPECT_FALSE(LookAtMedia(MediaOther).found);
    EXPECT_TRUE(BankListed(m_mediaBank.bankId));

    ASSERT_EQ(PrepareEvents({EventA}), SE_Success);
    ASSERT_EQ(PrepareEvents({EventA}, SePreparation_Unload), SE_Success);
    EXPECT_TRUE(LookAtMedia(MediaA).found);
    ASSERT_EQ(PrepareEvents({EventA}, SePreparation_Unload), SE_Success);
    EXPECT_FALSE(LookAtMedia(MediaA).found);
    ExpectNothingPrepared();
    // One more unpreparation finds nothing to undo.
    EXPECT_EQ(PrepareEvents({EventA}, SePreparation_Unload), SE_Success);
}

TEST_F(MediaPreparation, UnpreparingEventsStopsAtAMissingOne)
{
    ASSERT_EQ(PrepareEvents({EventA, EventB}), SE_Success);
    EXPECT_EQ(PrepareEvents({EventA, 0x999, EventB}, SePreparation_Unload), SE_IDNotFound);
    // Those before the missing event are unprepared, those after it are not.
    EXPECT_FALSE(LookAtMedia(MediaA).found);
    EXPECT_TRUE(LookAtMedia(MediaB).found);
    ASSERT_EQ(PrepareEvents({EventB}, SePreparation_Unload), SE_Success);
    ExpectNothingPrepared();
}

TEST_F(MediaPreparation, UnpreparingABankLeavesWhatAnEventPreparedInIt)
{
    ASSERT_EQ(PrepareEvents({EventA}), SE_Success);
    // The event's preparation is not the bank's: the bank and its media stay for the event.
    EXPECT_EQ(SoundEngine::PrepareBank(SePreparation_Unload, "Media.bnk"), SE_Success);
    EXPECT_TRUE(BankListed(m_mediaBank.bankId));
    EXPECT_TRUE(LookAtMedia(MediaA).found);
    ASSERT_EQ(PrepareEvents({EventA}, SePreparation_Unload), SE_Success);
    ExpectNothingPrepared();
}

TEST_F(MediaPreparation, EventsThatCannotBePreparedKeepNothing)
{
    Callback callback;
    const SeUniqueID missing[] = {0x999};
    ASSERT_EQ(SoundEngine::PrepareEvent(SePreparation_Load, missing, 1, &Record, &callback), SE_Success);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            std::lock_guard<std::mutex> guard(callback.mutex);
            return !callback.calls.empty();
        }));
    EXPECT_EQ(callback.calls[0], std::make_pair(SeBankID{0x999}, SE_IDNotFound));
    ExpectNothingPrepared();

    struct Case
    {
        const char* what;
        std::vector<SeUniqueID> events;
    };
    const Case cases[] = {
        {"a later event is missing: the first one is undone", {EventA, 0x999}},
        {"a play action names a bank without a file", {EventA, EventNoFile}},
        {"a media that reads past its bank's end fails after the walk", {EventB, EventNoFile}},
    };
    // The last case's bank file exists: its media lies beyond it.
    BankDescription cut = m_mediaBank;
    cut.bankId = 0x5EED;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (std::string(c.what).find("past") != std::string::npos)
            BankWriter::WriteFile(cut, m_dir / (std::to_string(cut.bankId) + ".bnk"));
        EXPECT_NE(PrepareEvents(c.events), SE_Success);
        ExpectNothingPrepared();
        EXPECT_FALSE(BankListed(0x5EED));
        EXPECT_FALSE(LookAtMedia(MediaA).found);
        EXPECT_FALSE(LookAtMedia(MediaB).found);
    }
}

TEST_F(MediaPreparation, TheMediaOfSeveralEventsAreReadInFileOrderAfterTheWalk)
{
    const uint32_t offsetA = BankWriter::MediaFileOffset(m_mediaBank, MediaA);
    const uint32_t offsetB = BankWriter::MediaFileOffset(m_mediaBank, MediaB);
    ASSERT_LT(offsetA, offsetB);
    m_io.ClearReads();
    // B's event first: the walk only collects, the reads follow the file.
    ASSERT_EQ(PrepareEvents({EventB, EventA}), SE_Success);
    std::vector<SeUInt64> mediaReads;
    for (const RecordingLowLevelIO::ReadRecord& read : m_io.Reads())
        if (read.position == offsetA || read.position == offsetB)
            mediaReads.push_back(read.position);
    EXPECT_EQ(mediaReads, (std::vector<SeUInt64>{offsetA, offsetB}));
    EXPECT_EQ(LookAtMedia(MediaA).first, 1);
    EXPECT_EQ(LookAtMedia(MediaB).first, 2);

    // An event of both media shares them: each is read once more for nobody.
    m_io.ClearReads();
    ASSERT_EQ(PrepareEvents({EventBoth}), SE_Success);
    for (const RecordingLowLevelIO::ReadRecord& read : m_io.Reads())
        EXPECT_TRUE(read.position != offsetA && read.position != offsetB);
    ASSERT_EQ(PrepareEvents({EventA, EventB}, SePreparation_Unload), SE_Success);
    EXPECT_TRUE(LookAtMedia(MediaA).found);
    ASSERT_EQ(SoundEngine::ClearPreparedEvents(), SE_Success);
    ExpectNothingPrepared();
}

TEST_F(MediaPreparation, APreparedCopyOfALoadedBanksMediaComesFromItsMemory)
{
    ASSERT_EQ(Load("Media", m_mediaBank), SE_Success);
    EXPECT_TRUE(LookAtMedia(MediaA).fromBank);
    m_io.ClearReads();
    ASSERT_EQ(PrepareEvents({EventA}), SE_Success);
    // Nothing was read: the bank was loaded and the media copied from it.
    EXPECT_TRUE(m_io.Reads().empty());
    MediaSeen seen = LookAtMedia(MediaA);
    EXPECT_TRUE(seen.found);
    EXPECT_FALSE(seen.fromBank);
    EXPECT_EQ(seen.size, 100u);

    // The prepared copy outlives the bank's unload.
    ASSERT_EQ(SoundEngine::UnloadBank("Media.bnk"), SE_Success);
    EXPECT_EQ(LookAtMedia(MediaA).first, 1);
    EXPECT_FALSE(LookAtMedia(MediaB).found);
    ASSERT_EQ(PrepareEvents({EventA}, SePreparation_Unload), SE_Success);
    ExpectNothingPrepared();
}

TEST_F(MediaPreparation, ABankLoadedOverAPreparedMediaOnlyCountsIt)
{
    ASSERT_EQ(PrepareEvents({EventA}), SE_Success);
    ASSERT_EQ(Load("Media", m_mediaBank), SE_Success);
    // The prepared copy answers; the bank serves only the media nobody prepared.
    EXPECT_FALSE(LookAtMedia(MediaA).fromBank);
    EXPECT_TRUE(LookAtMedia(MediaB).fromBank);
    ASSERT_EQ(SoundEngine::UnloadBank("Media.bnk"), SE_Success);
    ASSERT_TRUE(WaitFor([&] { return !LookAtMedia(MediaB).found; }));
    // The unload gave back the bank's count, not the preparation's.
    MediaSeen seen = LookAtMedia(MediaA);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.size, 100u);
    EXPECT_EQ(seen.last, 1);
    ASSERT_EQ(PrepareEvents({EventA}, SePreparation_Unload), SE_Success);
    ExpectNothingPrepared();
}

TEST_F(MediaPreparation, AVoiceReadingAPreparedCopyGivesItBack)
{
    ASSERT_EQ(PrepareEvents({EventA}), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    ASSERT_NE(SoundEngine::PostEvent(EventA, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    Locked(
        []
        {
            CSePlaybackInstance* instance = CSeVoiceManager::FirstLive();
            ASSERT_NE(instance, nullptr);
            const SeUInt8* data = nullptr;
            SeUInt32 size = 0;
            instance->GetMedia(data, size);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(size, 100u);
            EXPECT_EQ(data[99], 1);
        });
    // The instance gives its media back when it ends.
    ASSERT_EQ(SoundEngine::StopAll(), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    ASSERT_TRUE(WaitFor([] { return LiveVoices() == 0; }));
    ASSERT_EQ(PrepareEvents({EventA}, SePreparation_Unload), SE_Success);
    EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
}

TEST_F(MediaPreparation, PreparingALoadedBanksMediaIsRefusedAndCountsNothing)
{
    ASSERT_EQ(Load("Media", m_mediaBank), SE_Success);
    EXPECT_EQ(SoundEngine::PrepareBank(SePreparation_Load, "Media.bnk", SeBankContent_All), SE_BankAlreadyLoaded);
    ASSERT_EQ(SoundEngine::UnloadBank("Media.bnk"), SE_Success);
    ExpectNothingPrepared();
}

TEST_F(MediaPreparation, ABankPreparedAsStructureThenWithMediaIsFreedByTwoUnpreparations)
{
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Load, "Media.bnk", SeBankContent_StructureOnly), SE_Success);
    EXPECT_TRUE(BankListed(m_mediaBank.bankId));
    EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Load, "Media.bnk", SeBankContent_All), SE_Success);
    EXPECT_EQ(g_pBankMgr->Media().PreparedCount(), 3u);
    EXPECT_EQ(LookAtMedia(MediaOther).last, 9);
    EXPECT_EQ(LookAtMedia(MediaB).size, 50u);
    // Once the media are there a third preparation only counts.
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Load, "Media.bnk", SeBankContent_All), SE_Success);

    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Unload, "Media.bnk"), SE_Success);
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Unload, "Media.bnk"), SE_Success);
    EXPECT_TRUE(LookAtMedia(MediaA).found);
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Unload, "Media.bnk"), SE_Success);
    ExpectNothingPrepared();
    // A bank that is not prepared calls back 1.
    EXPECT_EQ(SoundEngine::PrepareBank(SePreparation_Unload, "Media.bnk"), SE_Success);
}

TEST_F(MediaPreparation, ALoadedBankThatIsAlsoPreparedStaysForItsPreparationAfterTheUnload)
{
    ASSERT_EQ(Load("Media", m_mediaBank), SE_Success);
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Load, "Media.bnk", SeBankContent_StructureOnly), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Media.bnk"), SE_Success);
    ASSERT_TRUE(WaitFor([&] { return !LookAtMedia(MediaA).found; }));
    ASSERT_TRUE(WaitFor([&] { return BankListed(m_mediaBank.bankId); }));
    // Loaded again over the prepared record, and let go by both.
    ASSERT_EQ(Load("Media", m_mediaBank), SE_Success);
    EXPECT_TRUE(LookAtMedia(MediaA).fromBank);
    ASSERT_EQ(SoundEngine::UnloadBank("Media.bnk"), SE_Success);
    ASSERT_EQ(SoundEngine::PrepareBank(SePreparation_Unload, "Media.bnk"), SE_Success);
    ASSERT_TRUE(WaitFor([&] { return !BankListed(m_mediaBank.bankId); }));
    ExpectNothingPrepared();
}

TEST_F(MediaPreparation, GameSyncsArePreparedOnceAndUnpreparedWithoutComplaint)
{
    const SeUInt32 states[] = {0x41, 0x42};
    auto prepared = [](SeUInt32 id)
    {
        SePreparedGameSyncGroup* group = g_pStateGroupMgr->GetPreparedGameSyncGroup(0x31, SeGroupType_State);
        return group && group->IsPrepared(id);
    };
    EXPECT_EQ(SoundEngine::PrepareGameSyncs(SePreparation_Load, SeGroupType_State, 0x31, states, 2), SE_Success);
    EXPECT_EQ(SoundEngine::PrepareGameSyncs(SePreparation_Load, SeGroupType_State, 0x31, states, 1), SE_Success);
    EXPECT_TRUE(prepared(0x41));
    EXPECT_TRUE(prepared(0x42));
    EXPECT_EQ(SoundEngine::PrepareGameSyncs(SePreparation_Unload, SeGroupType_State, 0x31, states, 2), SE_Success);
    EXPECT_FALSE(prepared(0x41));
    EXPECT_EQ(SoundEngine::PrepareGameSyncs(SePreparation_Unload, SeGroupType_State, 0x31, states, 2), SE_Success);
    EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
}

TEST_F(MediaPreparation, HostileMediaIndexesFailThePreparationAndLeaveNothing)
{
    auto entry = [](uint32_t id, uint32_t offset, uint32_t size)
    {
        ByteWriter out;
        out.U32(id).U32(offset).U32(size);
        return out.Take();
    };
    auto join = [](std::vector<std::vector<uint8_t>> parts)
    {
        std::vector<uint8_t> all;
        for (const std::vector<uint8_t>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> index;
        std::vector<uint8_t> data;
        std::vector<uint8_t> hierarchy; // a "HIRC" body after the media, when not empty
    };
    const Case cases[] = {
        {"offsets going backwards", join({entry(0xB1, 32, 8), entry(0xB2, 0, 8)}), std::vector<uint8_t>(64, 4), {}},
        {"overlapping media", join({entry(0xB1, 0, 16), entry(0xB2, 8, 8)}), std::vector<uint8_t>(64, 4), {}},
        {"a media past the data", join({entry(0xB1, 0, 8), entry(0xB2, 60, 8)}), std::vector<uint8_t>(64, 4), {}},
        {"a second index", join({entry(0xB1, 0, 8)}), std::vector<uint8_t>(64, 4), {}},
        // Good media, then an item count the chunk cannot hold: the media copied already go too.
        {"a hierarchy cut after good media", join({entry(0xB1, 0, 8), entry(0xB2, 8, 8)}), std::vector<uint8_t>(64, 4),
            {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BankDescription hostile;
        hostile.bankId = SoundEngine::GetIDFromString("Hostile");
        hostile.extraChunks = {{BankWriter::Tag("DIDX"), c.index}, {BankWriter::Tag("DATA"), c.data}};
        if (std::string(c.what) == "a second index")
            hostile.extraChunks.insert(hostile.extraChunks.begin(), {BankWriter::Tag("DIDX"), c.index});
        if (!c.hierarchy.empty())
            hostile.extraChunks.push_back({BankWriter::Tag("HIRC"), c.hierarchy});
        BankWriter::WriteFile(hostile, m_dir / "Hostile.bnk");
        EXPECT_NE(SoundEngine::PrepareBank(SePreparation_Load, "Hostile.bnk", SeBankContent_All), SE_Success);
        EXPECT_FALSE(BankListed(hostile.bankId));
        EXPECT_FALSE(LookAtMedia(0xB1).found);
        EXPECT_EQ(g_pBankMgr->Media().Count(), 0u);
    }
}

} // namespace MediaPreparationTestCases
