#include "../StreamingTestEnv.h"

#include "Api/SoundEngine.h"
#include "PackageWriter.h"
#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"
#include "TestSupport.h"

#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace CSeFilePackageTestCases
{

using namespace SE;
using namespace SE::StreamMgr;
using SE::Tools::PackageWriter;
using StreamingTestEnv::Wide;

namespace
{
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

SeFileOpenFlags Flags(uint32_t company, uint32_t codec, bool languageSpecific)
{
    return SeFileOpenFlags{company, codec, 0, nullptr, languageSpecific, 0, false, 0};
}

class FilePackageTest : public StreamingTestEnv::DiskStreamingTest<CSeFilePackageLowLevelIO>
{
protected:
    void SetUp() override
    {
        DiskStreamingTest::SetUp();
        ASSERT_EQ(m_io.SetBasePath(Wide(m_dir.Path().string() + "/").c_str()), SE_Success);
    }

    void WritePackage(const std::string& name, const PackageWriter& writer)
    {
        ASSERT_TRUE(writer.WriteFile(m_dir / name));
    }

    SERESULT Load(const std::string& name, uint32_t* outId = nullptr, SeMemPoolId pool = SE_INVALID_POOL_ID)
    {
        uint32_t id = 0;
        const SERESULT result = m_io.LoadFilePackage(Wide(name).c_str(), id, pool);
        if (outId)
            *outId = id;
        return result;
    }

    // The whole content of a stream, or the failure of its creation as "<result>".
    std::string ReadStream(const std::function<SERESULT(ISeStdStream*&)>& create)
    {
        ISeStdStream* stream = nullptr;
        const SERESULT result = create(stream);
        if (result != SE_Success)
            return "<" + std::to_string(result) + ">";
        std::string content;
        const uint32_t block = stream->GetBlockSize();
        std::vector<char> buffer(block * (4096 / block + 1));
        for (;;)
        {
            uint32_t got = 0;
            if (stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), true, 50, 0.0f, got) != SE_Success)
            {
                content = "<read failed>";
                break;
            }
            if (got == 0)
                break;
            content.append(buffer.data(), got);
        }
        stream->Destroy();
        return content;
    }

    std::string ReadById(SeFileID id, SeFileOpenFlags flags)
    {
        return ReadStream(
            [&](ISeStdStream*& stream) { return m_mgr->CreateStdById(id, &flags, SE_OpenModeRead, stream, true); });
    }

    std::string ReadByName(const std::string& name, SeFileOpenFlags flags)
    {
        return ReadStream([&](ISeStdStream*& stream)
            { return m_mgr->CreateStdByName(Wide(name).c_str(), &flags, SE_OpenModeRead, stream, true); });
    }

    TestSupport::TempDir m_dir;
};
} // namespace

TEST_F(FilePackageTest, PackageServesItsFilesBeforeTheDisk)
{
    TestSupport::WriteWholeFile(m_dir / "123.bnk", "bank on disk");
    TestSupport::WriteWholeFile(m_dir / "77.wem", "media on disk");
    PackageWriter writer;
    writer.AddSoundBank(123, Bytes("bank in package"));
    writer.AddSoundBank(SoundEngine::GetIDFromString("Music"), Bytes("named bank"), {}, 16);
    writer.AddStreamedFile(77, Bytes("media in package"), {}, 2048);
    writer.AddExternalFile(PackageWriter::ExternalFileId("Voice/Line.WAV"), Bytes("external by name"));
    writer.AddExternalFile(PackageWriter::ExternalFileId("9.wem"), Bytes("external by id"));
    WritePackage("sounds.pck", writer);

    uint32_t id = 0;
    ASSERT_EQ(Load("sounds.pck", &id), SE_Success);
    EXPECT_EQ(id, SoundEngine::GetIDFromString("sounds.pck"));
    EXPECT_EQ(m_io.GetNumPackages(), 1u);

    struct Case
    {
        const char* what;
        std::function<std::string()> read;
        std::string expected;
    } cases[] = {
        {"bank by id", [&] { return ReadById(123, Flags(0, 0, false)); }, "bank in package"},
        {"bank by name", [&] { return ReadByName("music.bnk", Flags(0, 0, false)); }, "named bank"},
        {"media by id", [&] { return ReadById(77, Flags(0, 4, false)); }, "media in package"},
        {"external by name", [&] { return ReadByName("voice/line.wav", Flags(1, 4, false)); }, "external by name"},
        {"external by id", [&] { return ReadById(9, Flags(1, 4, false)); }, "external by id"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read(), c.expected);
    }

    EXPECT_EQ(m_io.UnloadFilePackage(id), SE_Success);
    EXPECT_EQ(m_io.UnloadFilePackage(id), SE_Fail);
    EXPECT_EQ(ReadById(123, Flags(0, 0, false)), "bank on disk");
    EXPECT_EQ(ReadById(77, Flags(0, 4, false)), "media on disk");
    EXPECT_EQ(ReadByName("music.bnk", Flags(0, 0, false)), "<66>");
}

TEST_F(FilePackageTest, LanguageSpecificFilesFollowTheCurrentLanguage)
{
    PackageWriter writer;
    writer.AddStreamedFile(7, Bytes("hello"), "English(US)");
    writer.AddStreamedFile(7, Bytes("bonjour"), "French");
    writer.AddStreamedFile(7, Bytes("neutral"));
    writer.AddStreamedFile(8, Bytes("only neutral"));
    WritePackage("voices.pck", writer);
    CSeStreamMgr::SetCurrentLanguage(u"English(US)");
    ASSERT_EQ(Load("voices.pck"), SE_Success);

    EXPECT_EQ(ReadById(7, Flags(0, 4, true)), "hello");
    EXPECT_EQ(ReadById(7, Flags(0, 4, false)), "neutral");
    // Present only without a language: not in this package, and not on disk.
    EXPECT_EQ(ReadById(8, Flags(0, 4, true)), "<66>");
    EXPECT_EQ(ReadById(8, Flags(0, 4, false)), "only neutral");

    CSeStreamMgr::SetCurrentLanguage(u"FRENCH");
    EXPECT_EQ(ReadById(7, Flags(0, 4, true)), "bonjour");
    // A language the package lacks finds no language-specific file.
    CSeStreamMgr::SetCurrentLanguage(u"German");
    EXPECT_EQ(ReadById(7, Flags(0, 4, true)), "neutral");
}

TEST_F(FilePackageTest, LoadReportsALanguageMissingFromTheMap)
{
    PackageWriter two;
    two.AddStreamedFile(1, Bytes("en"), "English(US)");
    two.AddStreamedFile(1, Bytes("fr"), "French");
    WritePackage("two.pck", two);
    PackageWriter one;
    one.AddStreamedFile(2, Bytes("en"), "English(US)");
    WritePackage("one.pck", one);
    PackageWriter none;
    none.AddStreamedFile(3, Bytes("any"));
    WritePackage("none.pck", none);

    CSeStreamMgr::SetCurrentLanguage(u"German");
    EXPECT_EQ(Load("two.pck"), SE_InvalidLanguage);
    EXPECT_EQ(Load("one.pck"), SE_Success);
    EXPECT_EQ(Load("none.pck"), SE_Success);
    EXPECT_EQ(m_io.GetNumPackages(), 3u);
    EXPECT_EQ(ReadById(3, Flags(0, 4, false)), "any");
    EXPECT_EQ(m_io.UnloadAllFilePackages(), SE_Success);
    EXPECT_EQ(m_io.GetNumPackages(), 0u);
    EXPECT_EQ(Load("missing.pck"), SE_FileNotFound);
}

TEST_F(FilePackageTest, NewestPackageWinsAndBanksFallBackToTheStreamedTable)
{
    PackageWriter older;
    older.AddSoundBank(5, Bytes("older"));
    WritePackage("older.pck", older);
    PackageWriter newer;
    newer.AddSoundBank(5, Bytes("newer"));
    WritePackage("newer.pck", newer);
    PackageWriter streamedOnly;
    streamedOnly.AddStreamedFile(6, Bytes("bank among streamed files"));
    WritePackage("streamed.pck", streamedOnly);

    ASSERT_EQ(Load("older.pck"), SE_Success);
    ASSERT_EQ(Load("newer.pck"), SE_Success);
    ASSERT_EQ(Load("streamed.pck"), SE_Success);
    EXPECT_EQ(ReadById(5, Flags(0, 0, false)), "newer");
    EXPECT_EQ(ReadById(6, Flags(0, 0, false)), "bank among streamed files");
    EXPECT_EQ(m_io.UnloadFilePackage(SoundEngine::GetIDFromString("newer.pck")), SE_Success);
    EXPECT_EQ(ReadById(5, Flags(0, 0, false)), "older");
}

TEST_F(FilePackageTest, FilesInsideUseTheEntrysBlockSizeAndLeaveThePackageOpen)
{
    PackageWriter writer;
    std::string large(5000, 'x');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 26);
    writer.AddStreamedFile(1, Bytes("first"), {}, 16);
    writer.AddStreamedFile(2, Bytes(large), {}, 512);
    WritePackage("blocks.pck", writer);
    ASSERT_EQ(Load("blocks.pck"), SE_Success);

    SeFileOpenFlags flags = Flags(0, 4, false);
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(m_mgr->CreateStdById(2, &flags, SE_OpenModeRead, stream, true), SE_Success);
    EXPECT_EQ(stream->GetBlockSize(), 512u);
    const SeFileDesc desc = *stream->GetFileDescriptor();
    EXPECT_EQ(desc.uPackageBlockSize, 512u);
    EXPECT_EQ(desc.iFileSize, 5000);
    char buffer[1024];
    uint32_t got = 0;
    EXPECT_EQ(stream->Read(buffer, 100, true, 50, 0.0f, got), SE_Fail);
    int64_t moved = 0;
    ASSERT_EQ(stream->SetPosition(1000, SE_MoveBegin, &moved), SE_Success);
    EXPECT_EQ(moved, 512);
    ASSERT_EQ(stream->Read(buffer, 1024, true, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(std::string(buffer, got), large.substr(512, 1024));

    // Closing a file inside the package leaves the package's handle open.
    SeFileDesc copy = desc;
    EXPECT_EQ(m_io.Close(copy), SE_Success);
    EXPECT_NE(fcntl(desc.hFile, F_GETFD), -1);
    stream->Destroy();
    EXPECT_EQ(ReadById(1, flags), "first");
    EXPECT_EQ(ReadById(2, flags), large);
}

TEST_F(FilePackageTest, HeaderMemoryComesFromTheGivenPool)
{
    PackageWriter writer;
    writer.AddSoundBank(1, Bytes("pooled"));
    WritePackage("pooled.pck", writer);

    const SeMemPoolId heap = MemoryMgr::CreatePool(nullptr, 64 * 1024, 16, SeMallocAlloc);
    const SeMemPoolId tinyBlocks = MemoryMgr::CreatePool(nullptr, 4 * 64, 64, SeMallocAlloc | SeFixedSizeBlocksMode);
    const SeMemPoolId bigBlocks = MemoryMgr::CreatePool(nullptr, 2 * 4096, 4096, SeMallocAlloc | SeFixedSizeBlocksMode);
    const int32_t pools = MemoryMgr::GetNumPools();

    EXPECT_EQ(Load("pooled.pck", nullptr, tinyBlocks), SE_Fail);
    EXPECT_EQ(Load("pooled.pck", nullptr, 17), SE_Fail);
    ASSERT_EQ(Load("pooled.pck", nullptr, heap), SE_Success);
    EXPECT_EQ(ReadById(1, Flags(0, 0, false)), "pooled");
    m_io.UnloadAllFilePackages();
    ASSERT_EQ(Load("pooled.pck", nullptr, bigBlocks), SE_Success);
    EXPECT_EQ(ReadById(1, Flags(0, 0, false)), "pooled");
    m_io.UnloadAllFilePackages();
    ASSERT_EQ(Load("pooled.pck"), SE_Success);
    EXPECT_EQ(MemoryMgr::GetNumPools(), pools + 1);
    m_io.UnloadAllFilePackages();
    EXPECT_EQ(MemoryMgr::GetNumPools(), pools);

    MemoryMgr::PoolMemInfo info{};
    MemoryMgr::GetPoolMemoryUsed(heap, info);
    EXPECT_EQ(info.uUsed, 0u);
    MemoryMgr::GetPoolMemoryUsed(bigBlocks, info);
    EXPECT_EQ(info.uUsed, 0u);
}

TEST_F(FilePackageTest, MalformedHeadersAreRefusedWithoutLeaks)
{
    PackageWriter writer;
    writer.AddLanguage("English(US)");
    writer.AddSoundBank(1, Bytes("bank"));
    writer.AddStreamedFile(2, Bytes("media"));
    writer.AddExternalFile(3, Bytes("external"));
    const std::vector<uint8_t> good = writer.Write();
    const uint32_t mapSize = good[12] | good[13] << 8;

    auto put32 = [](std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
    { std::memcpy(bytes.data() + offset, &value, 4); };
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> corrupt;
    } cases[] = {
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"header size 0", [&](std::vector<uint8_t>& b) { put32(b, 4, 0); }},
        {"version 0", [&](std::vector<uint8_t>& b) { put32(b, 8, 0); }},
        {"tables beyond the header", [&](std::vector<uint8_t>& b) { put32(b, 24, 1000); }},
        {"header beyond the file", [&](std::vector<uint8_t>& b) { put32(b, 4, 100000); }},
        {"language count beyond the map", [&](std::vector<uint8_t>& b) { put32(b, 28, 1000); }},
        {"language name outside the map", [&](std::vector<uint8_t>& b) { put32(b, 32, mapSize); }},
        {"bank count beyond its table", [&](std::vector<uint8_t>& b) { put32(b, 28 + mapSize, 2); }},
        {"block size 0", [&](std::vector<uint8_t>& b) { put32(b, 28 + mapSize + 8, 0); }},
        {"too short", [](std::vector<uint8_t>& b) { b.resize(6); }},
    };
    const int32_t pools = MemoryMgr::GetNumPools();
    const uint32_t used = ManagerPoolUsed();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.corrupt(bytes);
        TestSupport::WriteWholeFile(m_dir / "bad.pck", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(Load("bad.pck"), SE_Fail);
        EXPECT_EQ(m_io.GetNumPackages(), 0u);
        EXPECT_EQ(MemoryMgr::GetNumPools(), pools);
    }
    // The header streams are freed by the I/O thread once destroyed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ManagerPoolUsed() != used && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(ManagerPoolUsed(), used);
}

TEST_F(FilePackageTest, TermUnloadsPackagesAndLeavesTheManager)
{
    PackageWriter writer;
    writer.AddSoundBank(1, Bytes("bank"));
    WritePackage("p.pck", writer);
    ASSERT_EQ(Load("p.pck"), SE_Success);
    const int32_t pools = MemoryMgr::GetNumPools();
    m_io.Term();
    EXPECT_EQ(m_io.GetNumPackages(), 0u);
    EXPECT_EQ(MemoryMgr::GetNumPools(), pools - 2); // the package's pool and the device's I/O memory
    EXPECT_EQ(CSeStreamMgr::GetFileLocationResolver(), nullptr);
    EXPECT_EQ(CSeStreamMgr::GetDevice(0), nullptr);
    // No observer is left to call back into the terminated object.
    EXPECT_EQ(CSeStreamMgr::SetCurrentLanguage(u"French"), SE_Success);
}

} // namespace CSeFilePackageTestCases
