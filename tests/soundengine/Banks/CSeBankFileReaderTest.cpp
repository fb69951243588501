// The bank file reader over real streams: a file inside a package read with the package's block
// size, against the plain offsets of the same bytes.
#include "../Streaming/StreamingTestEnv.h"

#include "Banks/CSeBankFileReader.h"
#include "PackageWriter.h"
#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"
#include "TestSupport.h"

#include <cstring>
#include <random>
#include <vector>

using namespace SE;
using namespace SE::StreamMgr;
using SE::Tools::PackageWriter;
using StreamingTestEnv::Wide;

namespace
{
constexpr uint32_t Granularity = 65536;

class BankFileReaderTest : public StreamingTestEnv::DiskStreamingTest<CSeFilePackageLowLevelIO>
{
protected:
    void SetUp() override
    {
        DiskStreamingTest::SetUp();
        g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 4 << 20, 64, SeMallocAlloc);
        ASSERT_NE(g_DefaultPoolId, SE_INVALID_POOL_ID);
        ASSERT_EQ(m_io.SetBasePath(Wide(m_dir.Path().string() + "/").c_str()), SE_Success);
        ASSERT_EQ(m_reader.Init(), SE_Success);
    }
    void TearDown() override
    {
        m_reader.Term();
        MemoryMgr::DestroyPool(g_DefaultPoolId);
        g_DefaultPoolId = SE_INVALID_POOL_ID;
        DiskStreamingTest::TearDown();
    }
    SeStreamingDeviceSettings DeviceSettings() const override
    {
        SeStreamingDeviceSettings settings = DiskStreamingTest::DeviceSettings();
        settings.uGranularity = Granularity;
        return settings;
    }

    // Bank 1 holds the bytes, read through a package with the given block size.
    void WriteBank(const std::vector<uint8_t>& bytes, uint32_t blockSize)
    {
        PackageWriter writer;
        writer.AddSoundBank(1, bytes, {}, blockSize);
        const std::string name = "p" + std::to_string(m_packages++) + ".pck";
        ASSERT_TRUE(writer.WriteFile(m_dir / name));
        uint32_t id = 0;
        ASSERT_EQ(m_io.LoadFilePackage(Wide(name).c_str(), id), SE_Success);
    }

    TestSupport::TempDir m_dir;
    CSeBankFileReader m_reader;
    int m_packages = 0;
};

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}
} // namespace

TEST_F(BankFileReaderTest, ReadsSkipsAndItemsDeliverTheFilesBytesInOrderWhateverTheBlockSize)
{
    // Sizes around the 32 KB buffer and the blocks, so that items straddle the buffer's end,
    // reads go straight into the destination and skips move the stream itself.
    const uint32_t sizes[] = {1, 7, 31, 32, 33, 100, 4095, 4096, 20000, 32767, 32768, 32769, 70001};
    const uint32_t blockSizes[] = {1, 16, 2048, 65536};
    const std::vector<uint8_t> file = RandomBytes(600000, 7);
    for (uint32_t blockSize : blockSizes)
    {
        SCOPED_TRACE(blockSize);
        WriteBank(file, blockSize);
        std::mt19937 random(blockSize);
        ASSERT_EQ(m_reader.OpenById(1, 0, SE_CODEC_ID_BANK, nullptr, false), SE_Success);
        size_t offset = 0;
        std::vector<uint8_t> out;
        for (;;)
        {
            const uint32_t size = sizes[random() % std::size(sizes)];
            if (offset + size > file.size())
                break;
            switch (random() % 3)
            {
            case 0:
            {
                out.assign(size, 0);
                uint32_t count = 0;
                ASSERT_EQ(m_reader.Read(out.data(), size, count), SE_Success) << "read at " << offset;
                ASSERT_EQ(count, size) << "read at " << offset;
                ASSERT_EQ(std::memcmp(out.data(), file.data() + offset, size), 0) << "read at " << offset;
                break;
            }
            case 1:
            {
                uint32_t count = 0;
                ASSERT_EQ(m_reader.Skip(size, count), SE_Success) << "skip at " << offset;
                ASSERT_EQ(count, size) << "skip at " << offset;
                break;
            }
            default:
            {
                const uint8_t* item = m_reader.GetItemData(size);
                ASSERT_NE(item, nullptr) << "item at " << offset;
                ASSERT_EQ(std::memcmp(item, file.data() + offset, size), 0) << "item at " << offset;
                m_reader.ReleaseItemBuffer();
                break;
            }
            }
            offset += size;
        }
        // The end: what is left comes, then nothing.
        const uint32_t left = static_cast<uint32_t>(file.size() - offset);
        out.assign(left + 100, 0);
        uint32_t count = 0;
        ASSERT_EQ(m_reader.Read(out.data(), left + 100, count), SE_Success);
        EXPECT_EQ(count, left);
        EXPECT_EQ(std::memcmp(out.data(), file.data() + offset, left), 0);
        EXPECT_EQ(m_reader.Read(out.data(), 1, count), SE_Success);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(m_reader.GetItemData(1), nullptr);
        m_reader.Close();
    }
}

TEST_F(BankFileReaderTest, AnOpenAtAnOffsetStartsThereInsideABlock)
{
    const std::vector<uint8_t> file = RandomBytes(10000, 3);
    for (uint32_t blockSize : {1u, 16u, 2048u})
    {
        SCOPED_TRACE(blockSize);
        WriteBank(file, blockSize);
        uint8_t byte = 0;
        for (uint32_t offset : {1u, 17u, 2049u, 9999u})
        {
            ASSERT_EQ(m_reader.OpenById(1, offset, SE_CODEC_ID_BANK, nullptr, false), SE_Success) << offset;
            EXPECT_EQ(m_reader.ReadExact(&byte, 1), SE_Success) << offset;
            EXPECT_EQ(byte, file[offset]) << offset;
            m_reader.Close();
        }
        // An offset past the file's end fails the open when the skip to it inside a block meets
        // the end, and otherwise leaves nothing to read.
        const SERESULT opened = m_reader.OpenById(1, 20000, SE_CODEC_ID_BANK, nullptr, false);
        if (opened == SE_Success)
            EXPECT_EQ(m_reader.ReadExact(&byte, 1), SE_BankReadError);
        else
            EXPECT_EQ(opened, SE_Fail);
        m_reader.Close();
    }
}

TEST_F(BankFileReaderTest, AnItemStraddlingTheBufferLandsItsStreamedPartOnA32ByteBoundary)
{
    const std::vector<uint8_t> file = RandomBytes(40000, 5);
    WriteBank(file, 16);
    ASSERT_EQ(m_reader.OpenById(1, 0, SE_CODEC_ID_BANK, nullptr, false), SE_Success);
    // 40 bytes are left in the 32 KB buffer after this read.
    std::vector<uint8_t> out(32768 - 40);
    ASSERT_EQ(m_reader.ReadExact(out.data(), static_cast<uint32_t>(out.size())), SE_Success);
    const uint8_t* item = m_reader.GetItemData(100);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::memcmp(item, file.data() + out.size(), 100), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(item + 40) % 32, 0u);
    m_reader.ReleaseItemBuffer();
    m_reader.Close();
}
