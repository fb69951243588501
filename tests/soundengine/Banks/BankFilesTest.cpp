// Banks read from files through the streaming manager, the game's blocking device and its
// low-level I/O, as the game reads "Init.bnk" and its other banks.
#include "BankEngineTest.h"

#include "Streaming/Devices/SeGameDeviceSettings.h"
#include "Banks/CSeLoadedBank.h"
#include "ByteWriter.h"
#include "PackageWriter.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"
#include "TestSupport.h"

#include <string>
#include <vector>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeBankID InitBankId = 0x50C63A23;

SeStreamingDeviceSettings DeviceSettings()
{
    SeStreamingDeviceSettings settings = SE::GameStreamingDeviceSettings();
    // Large enough for the 64 KB blocks of a package.
    settings.uGranularity = 65536;
    return settings;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    TestSupport::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}
}

class BankFiles : public BankEngineTest
{
protected:
    void SetUp() override
    {
        m_engine.io = &m_io;
        m_engine.ioSettings = DeviceSettings();
        m_engine.folder = m_dir.Path().string() + "/";
        BankEngineTest::SetUp();
    }

    void Write(const std::string& name, const BankDescription& bank) { BankWriter::WriteFile(bank, m_dir / name); }

    TestSupport::TempDir m_dir;
    StreamMgr::CSeFilePackageLowLevelIOBlocking m_io;
};

TEST_F(BankFiles, TheInitBankAndABankOfTheGameLoadByNameAndUnload)
{
    BankDescription init;
    init.bankId = InitBankId;
    BankProjectSettings settings;
    settings.stateGroups = {{0x31, 500, {{0x41, 0x42, 100}}}};
    settings.gameParameters = {{0x61, 2.0f}};
    init.settings = settings;
    init.environment = BankEnvironment{};
    Write("Init.bnk", init);
    BankDescription test;
    test.bankId = SoundEngine::GetIDFromString("TestBank");
    test.items = {BankWriter::StateItem(0x2001), BankWriter::EventItem(0x2002)};
    test.media = {
        {1, std::vector<uint8_t>(300, 1)}, {2, std::vector<uint8_t>(20, 2)}, {3, std::vector<uint8_t>(64, 3)}};
    test.bankNames = {{0x77, "Other"}};
    Write("TestBank.bnk", test);

    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank("Init.bnk", SE_INVALID_POOL_ID, bankId), SE_Success);
    EXPECT_EQ(bankId, InitBankId);
    EXPECT_EQ(m_sink.lines,
        (std::vector<std::string>{"group 49 500", "transition 49 65>66 100", "default 97 2", "curve 0/0 off 0",
            "curve 0/1 off 0", "curve 1/0 off 0", "curve 1/1 off 0"}));
    EXPECT_EQ(SoundEngine::LoadBank("Init.bnk", SE_INVALID_POOL_ID, bankId), SE_BankAlreadyLoaded);

    ASSERT_EQ(SoundEngine::LoadBank(u"TestBank", SE_INVALID_POOL_ID, bankId), SE_Success);
    EXPECT_EQ(bankId, test.bankId);
    EXPECT_STREQ(g_pBankMgr->GetBankFileName(bankId), "TestBank.bnk");
    EXPECT_STREQ(g_pBankMgr->GetBankFileName(0x77), "Other.bnk");
    EXPECT_EQ(IndexedObjects(), 2u);
    // The media went into a pool of the bank's own.
    EXPECT_EQ(MemoryMgr::GetNumPools(), m_baselinePools + 1);
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        CSeLoadedBank* bank = g_pBankMgr->FindBankLocked(bankId);
        ASSERT_NE(bank, nullptr);
        ASSERT_EQ(bank->m_mediaCount, 3u);
        EXPECT_EQ(bank->m_mediaBlock[bank->m_mediaIndex[2].offset + 63], 3);
    }

    SeMemPoolId poolId = 0;
    EXPECT_EQ(SoundEngine::UnloadBank("TestBank.bnk", &poolId), SE_Success);
    EXPECT_EQ(poolId, SE_INVALID_POOL_ID);
    EXPECT_EQ(SoundEngine::UnloadBank(InitBankId), SE_Success);
    EXPECT_EQ(IndexedObjects(), 0u);
    EXPECT_EQ(MemoryMgr::GetNumPools(), m_baselinePools);
}

TEST_F(BankFiles, BanksByIdMissingFilesAndTheCallersOwnPool)
{
    BankDescription bank;
    bank.bankId = 123;
    bank.media = {{1, std::vector<uint8_t>(100, 7)}};
    Write("123.bnk", bank);
    // Banks are asked for under the current language first, then outside it.
    ASSERT_EQ(StreamMgr::CSeStreamMgr::SetCurrentLanguage(u"English(US)"), SE_Success);
    EXPECT_EQ(SoundEngine::LoadBank(124, SE_INVALID_POOL_ID), SE_FileNotFound);
    SeBankID bankId = 0;
    EXPECT_EQ(SoundEngine::LoadBank("Missing", SE_INVALID_POOL_ID, bankId), SE_FileNotFound);

    // A heap pool of the caller keeps the media and outlives the bank.
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 64 * 1024, 16, SeMallocAlloc);
    ASSERT_NE(pool, SE_INVALID_POOL_ID);
    ASSERT_EQ(SoundEngine::LoadBank(123, pool), SE_Success);
    MemoryMgr::PoolMemInfo info{};
    MemoryMgr::GetPoolMemoryUsed(pool, info);
    EXPECT_GE(info.uUsed, 100u);
    SeMemPoolId unloadedFrom = SE_INVALID_POOL_ID;
    EXPECT_EQ(SoundEngine::UnloadBank(123, &unloadedFrom), SE_Success);
    EXPECT_EQ(unloadedFrom, pool);
    MemoryMgr::GetPoolMemoryUsed(pool, info);
    EXPECT_EQ(info.uUsed, 0u);
    EXPECT_EQ(MemoryMgr::DestroyPool(pool), SE_Success);
}

TEST_F(BankFiles, ItemsAndChunksLargerThanTheReadBufferStraddleItsEnd)
{
    // More than the reader's 32 KB buffer of items of odd sizes, an unknown chunk to skip past
    // the buffer, and media read straight into their block.
    BankDescription bank;
    bank.bankId = 0x500;
    for (uint32_t i = 1; i <= 5000; ++i)
        bank.items.push_back(BankWriter::StateItem(i, {BankStateProperty::Float(static_cast<uint8_t>(i % 5), 1.0f)}));
    bank.media = {{9, std::vector<uint8_t>(70000, 9)}};
    bank.extraChunks = {
        {BankWriter::Tag("PADS"), std::vector<uint8_t>(50001, 0)}, {BankWriter::Tag("HIRC"), {0, 0, 0, 0}}};
    Write("Large.bnk", bank);
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank("Large", SE_INVALID_POOL_ID, bankId), SE_Success);
    EXPECT_EQ(g_pIndex->Table(SeIndexType_State).Count(), 5000u);
    EXPECT_EQ(SoundEngine::UnloadBank(bankId), SE_Success);
    EXPECT_EQ(IndexedObjects(), 0u);
}

TEST_F(BankFiles, BadFilesFailBeforeTheyAllocate)
{
    ByteWriter header;
    header.U32(BankWriter::Tag("BKHD")).U32(16).U32(72).U32(0x600).U32(0).U32(0);
    // "DATA" announces far more than the file holds: refused before any pool is made for it
    // (a pool of that size could not be made and would answer 52).
    ByteWriter bigData;
    bigData.Bytes(header.Get()).U32(BankWriter::Tag("DATA")).U32(0x7FFFFFF0).U32(1).U32(2);
    WriteBytes(m_dir / "BigData.bnk", bigData.Get());
    ByteWriter cut;
    cut.Bytes(header.Get()).U32(BankWriter::Tag("ABCD")).U32(100).U32(1);
    WriteBytes(m_dir / "Cut.bnk", cut.Get());
    WriteBytes(m_dir / "Tiny.bnk", {'B', 'K', 'H'});
    SeBankID bankId = 0;
    EXPECT_EQ(SoundEngine::LoadBank("BigData", SE_INVALID_POOL_ID, bankId), SE_InvalidFile);
    EXPECT_EQ(SoundEngine::LoadBank("Cut", SE_INVALID_POOL_ID, bankId), SE_InvalidFile);
    EXPECT_EQ(SoundEngine::LoadBank("Tiny", SE_INVALID_POOL_ID, bankId), SE_BankReadError);
    EXPECT_EQ(MemoryMgr::GetNumPools(), m_baselinePools);
    EXPECT_EQ(IndexedObjects(), 0u);
}

TEST_F(BankFiles, BankReadSettingsAreChecked)
{
    EXPECT_EQ(SoundEngine::SetBankLoadIOSettings(-1.0f, 50), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::SetBankLoadIOSettings(1000.0f, 101), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::SetBankLoadIOSettings(1000.0f, -1), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::SetBankLoadIOSettings(0.0f, 0), SE_Success);
    BankDescription bank;
    bank.bankId = 0x700;
    bank.items = {BankWriter::StateItem(1)};
    Write("Slow.bnk", bank);
    SeBankID bankId = 0;
    EXPECT_EQ(SoundEngine::LoadBank("Slow", SE_INVALID_POOL_ID, bankId), SE_Success);
    EXPECT_EQ(SoundEngine::UnloadBank(bankId), SE_Success);
}

TEST_F(BankFiles, BanksInsideAPackageReadWithItsBlockSize)
{
    BankDescription large;
    large.bankId = 0x800;
    large.items = {BankWriter::StateItem(1)};
    large.media = {{5, std::vector<uint8_t>(5000, 5)}};
    BankDescription small;
    small.bankId = 0x801;
    small.items = {BankWriter::StateItem(2)};
    PackageWriter package;
    package.AddSoundBank(0x800, BankWriter::Write(large), {}, 65536);
    package.AddSoundBank(0x801, BankWriter::Write(small), {}, 2048);
    ASSERT_TRUE(package.WriteFile(m_dir / "Banks.pck"));
    uint32_t packageId = 0;
    ASSERT_EQ(m_io.LoadFilePackage(u"Banks.pck", packageId), SE_Success);

    // The read buffer grows to a block of the first bank and keeps that size for the next.
    ASSERT_EQ(SoundEngine::LoadBank(0x800, SE_INVALID_POOL_ID), SE_Success);
    EXPECT_EQ(g_pBankMgr->Reader().GetBufferCapacity(), 65536u);
    ASSERT_EQ(SoundEngine::LoadBank(0x801, SE_INVALID_POOL_ID), SE_Success);
    EXPECT_EQ(g_pBankMgr->Reader().GetBufferCapacity(), 65536u);
    EXPECT_EQ(g_pIndex->Table(SeIndexType_State).Count(), 2u);
    EXPECT_EQ(SoundEngine::ClearBanks(), SE_Success);
    EXPECT_EQ(IndexedObjects(), 0u);
    EXPECT_EQ(MemoryMgr::GetNumPools(), m_baselinePools + 1); // the package's own pool
    EXPECT_EQ(m_io.UnloadFilePackage(packageId), SE_Success);
}
