// Banks that are cut, padded or inconsistent, read from memory: each gives its result code and
// leaves nothing behind.
#include "BankEngineTest.h"

#include "Banks/CSeLoadedBank.h"
#include "ByteWriter.h"

namespace CSeBankReaderTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeBankID BankId = 0x1234;

std::vector<uint8_t> Header(uint32_t size = 16, uint32_t version = 72)
{
    ByteWriter out;
    out.U32(BankWriter::Tag("BKHD")).U32(size).U32(version).U32(BankId).U32(0).U32(0);
    for (uint32_t i = 16; i < size; ++i)
        out.U8(0);
    return out.Take();
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body)
{
    return BankWriter::Frame(BankWriter::Tag(tag), body);
}

// A "HIRC" body: the count, then each item as {type, size, body}, then extra bytes.
std::vector<uint8_t> Hierarchy(uint32_t count, const std::vector<BankItem>& items, std::vector<uint8_t> extra = {})
{
    ByteWriter out;
    out.U32(count);
    for (const BankItem& item : items)
        out.U8(item.type).U32(static_cast<uint32_t>(item.body.size())).Bytes(item.body);
    out.Bytes(extra);
    return out.Take();
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    ByteWriter out;
    for (uint32_t word : words)
        out.U32(word);
    return out.Take();
}

BankItem Padded(BankItem item, size_t extra)
{
    item.body.resize(item.body.size() + extra, 0xEE);
    return item;
}

std::vector<uint8_t> MediaIndex(std::initializer_list<SeMediaHeader> entries)
{
    ByteWriter out;
    for (const SeMediaHeader& entry : entries)
        out.U32(entry.id).U32(entry.offset).U32(entry.size);
    return out.Take();
}

struct Case
{
    const char* name;
    std::vector<uint8_t> bytes;
    SERESULT expected;
};
}

using BankReading = BankEngineTest;

TEST_F(BankReading, MalformedBanksFailWithTheirCodeAndLeaveNothing)
{
    const std::vector<uint8_t> state = BankWriter::StateItem(7).body;
    const Case cases[] = {
        {"complete bank", Join({Header(), Chunk("HIRC", Hierarchy(1, {BankWriter::StateItem(7)}))}), SE_Success},
        {"header of 20 bytes", Join({Header(20), Chunk("HIRC", Hierarchy(1, {BankWriter::StateItem(7)}))}), SE_Success},
        {"header shorter than 16 bytes", Join({Header(12), Chunk("XXXX", {})}), SE_InvalidFile},
        {"first chunk not a header", Join({Chunk("HIRC", Hierarchy(0, {})), Header()}), SE_InvalidFile},
        {"version 73", Join({Header(16, 73), Chunk("HIRC", Hierarchy(1, {BankWriter::StateItem(7)}))}),
            SE_WrongBankVersion},
        {"unknown chunk is skipped",
            Join({Header(), Chunk("ABCD", {1, 2, 3}), Chunk("HIRC", Hierarchy(1, {BankWriter::StateItem(7)}))}),
            SE_Success},
        {"file cut inside a chunk header", Join({Header(), std::vector<uint8_t>{'H', 'I', 'R', 'C', 4}}),
            SE_InvalidFile},
        {"chunk longer than the rest of the file",
            Join({Header(), Words({BankWriter::Tag("ABCD"), 100}), std::vector<uint8_t>(40)}), SE_InvalidFile},
        {"item count larger than the chunk can hold",
            Join({Header(), Chunk("HIRC", Hierarchy(3, {BankWriter::StateItem(7)}))}), SE_InvalidFile},
        {"item longer than its chunk",
            Join({Header(), Chunk("HIRC", Join({Words({1}), std::vector<uint8_t>{1, 200, 0, 0, 0}, state}))}),
            SE_InvalidFile},
        {"item size near 4 GB",
            Join({Header(), Chunk("HIRC", Join({Words({1}), std::vector<uint8_t>{1, 0xFF, 0xFF, 0xFF, 0xFF}, state}))}),
            SE_InvalidFile},
        {"item shorter than its id", Join({Header(), Chunk("HIRC", Hierarchy(1, {{1, {7, 0}}}))}), SE_Fail},
        {"state item shorter than its properties",
            Join({Header(), Chunk("HIRC", Hierarchy(1, {{1, {7, 0, 0, 0, 2, 0, 1, 0, 0}}}))}), SE_Fail},
        {"leftovers of an item and of a chunk are skipped",
            Join({Header(),
                Chunk(
                    "HIRC", Hierarchy(2, {Padded(BankWriter::StateItem(7), 5), BankWriter::EventItem(8)}, {9, 9, 9}))}),
            SE_Success},
        {"event naming an unknown action",
            Join({Header(), Chunk("HIRC", Hierarchy(1, {BankWriter::EventItem(8, {77})}))}), SE_Fail},
        {"event naming action 0", Join({Header(), Chunk("HIRC", Hierarchy(1, {BankWriter::EventItem(8, {0})}))}),
            SE_InvalidID},
        {"items of later kinds are passed over",
            Join({Header(), Chunk("HIRC", Hierarchy(3, {{11, Words({5, 6, 7})}, {12, Words({6})}, {99, {}}}))}),
            SE_Success},
        {"media index entry beyond the data",
            Join({Header(), Chunk("DIDX", MediaIndex({{1, 0, 4}, {2, 4, 5}})), Chunk("DATA", std::vector<uint8_t>(8))}),
            SE_InvalidFile},
        {"second media index",
            Join({Header(), Chunk("DIDX", MediaIndex({{1, 0, 4}})), Chunk("DIDX", MediaIndex({{1, 0, 4}})),
                Chunk("DATA", std::vector<uint8_t>(8))}),
            SE_InvalidFile},
        {"media index after the data",
            Join({Header(), Chunk("DATA", std::vector<uint8_t>(8)), Chunk("DIDX", MediaIndex({{1, 0, 40}}))}),
            SE_Success},
        {"second data",
            Join({Header(), Chunk("DATA", std::vector<uint8_t>(8)), Chunk("DATA", std::vector<uint8_t>(8))}),
            SE_InvalidFile},
        {"data larger than the rest of the file",
            Join({Header(), Chunk("DIDX", MediaIndex({{1, 0, 4}})), Words({BankWriter::Tag("DATA"), 0x7FFFFFFF}),
                std::vector<uint8_t>(8)}),
            SE_InvalidFile},
        {"empty data", Join({Header(), Chunk("DATA", {}), Chunk("HIRC", Hierarchy(1, {BankWriter::StateItem(7)}))}),
            SE_Success},
        {"empty settings", Join({Header(), Chunk("STMG", {})}), SE_Success},
        {"settings cut short",
            Join({Header(),
                Chunk("STMG", Join({Words({0}), std::vector<uint8_t>{40, 0}, Words({1, 0x31, 500, 2, 1, 2, 3})}))}),
            SE_InvalidFile},
        {"settings with a huge point count",
            Join({Header(),
                Chunk("STMG", Join({Words({0}), std::vector<uint8_t>{40, 0}, Words({0, 1, 5, 6, 0xFFFFFFFF})}))}),
            SE_InvalidFile},
        {"empty environment", Join({Header(), Chunk("ENVS", {})}), SE_Fail},
        {"environment cut short", Join({Header(), Chunk("ENVS", {1, 0, 2, 0, 0, 0})}), SE_InvalidFile},
        {"bank names cut short",
            Join({Header(), Chunk("STID", Join({Words({1, 2, 0x55}), std::vector<uint8_t>{9, 'a'}}))}), SE_InvalidFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_sink.lines.clear();
        AlignedBank bank(c.bytes);
        SeBankID bankId = 0;
        SERESULT result = SoundEngine::LoadBank(bank.Data(), bank.Size(), bankId);
        EXPECT_EQ(result, c.expected);
        if (result == SE_Success)
        {
            EXPECT_EQ(SoundEngine::UnloadBank(BankId), SE_Success);
        }
        else
        {
            // A bank that fails is not kept, and what it read is not handed on.
            EXPECT_EQ(SoundEngine::UnloadBank(BankId), SE_Success);
            EXPECT_TRUE(m_sink.lines.empty());
        }
        ExpectNothingLeft();
    }
}

TEST_F(BankReading, AnEmptyDataChunkKeepsNoBlock)
{
    AlignedBank bank(Join({Header(), Chunk("DIDX", {}), Chunk("DATA", {})}));
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank(bank.Data(), bank.Size(), bankId), SE_Success);
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        CSeLoadedBank* record = g_pBankMgr->FindBankLocked(BankId);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_mediaBlock, nullptr);
        EXPECT_EQ(record->m_mediaSize, 0u);
    }
    EXPECT_EQ(SoundEngine::UnloadBank(BankId), SE_Success);
    ExpectNothingLeft();
}

TEST_F(BankReading, AnObjectSharedByTwoBanksStaysUntilBothAreUnloaded)
{
    BankDescription first;
    first.bankId = 0x10;
    first.items = {BankWriter::StateItem(7), BankWriter::EventItem(8)};
    BankDescription second;
    second.bankId = 0x11;
    second.items = {BankWriter::StateItem(7)};
    second.bankNames = {{0x55, "First"}};
    BankDescription third;
    third.bankId = 0x12;
    third.bankNames = {{0x55, "Second"}};
    AlignedBank a(BankWriter::Write(first)), b(BankWriter::Write(second)), c(BankWriter::Write(third));
    SeBankID bankId = 0;
    ASSERT_EQ(SoundEngine::LoadBank(a.Data(), a.Size(), bankId), SE_Success);
    ASSERT_EQ(SoundEngine::LoadBank(b.Data(), b.Size(), bankId), SE_Success);
    ASSERT_EQ(SoundEngine::LoadBank(c.Data(), c.Size(), bankId), SE_Success);
    EXPECT_STREQ(g_pBankMgr->GetBankFileName(0x55), "First.bnk");
    EXPECT_EQ(g_pIndex->Table(SeIndexType_State).Count(), 1u);
    ASSERT_EQ(SoundEngine::UnloadBank(0x10), SE_Success);
    EXPECT_EQ(g_pIndex->Table(SeIndexType_State).Count(), 1u);
    EXPECT_EQ(g_pIndex->Table(SeIndexType_Event).Count(), 0u);
    ASSERT_EQ(SoundEngine::UnloadBank(0x11), SE_Success);
    EXPECT_EQ(SoundEngine::ClearBanks(), SE_Success);
    EXPECT_EQ(IndexedObjects(), 0u);
}

namespace
{
int g_hookCalls = 0;
SERESULT MusicHook(const void* header, CSeLoadedBank*, SeBankID)
{
    ++g_hookCalls;
    const auto& item = *static_cast<const SeBankItemHeader*>(header);
    if (item.type != 12)
        return SE_NotHandled;
    const uint8_t* body = g_pBankMgr->Reader().GetItemData(item.size);
    g_pBankMgr->Reader().ReleaseItemBuffer();
    return body ? SE_Success : SE_Fail;
}
}

TEST_F(BankReading, ItemsWithoutALoaderGoToTheHookWhenOneIsInstalled)
{
    AlignedBank bank(Join(
        {Header(), Chunk("HIRC", Hierarchy(3, {{12, Words({6, 1})}, {13, Words({6})}, BankWriter::StateItem(7)}))}));
    g_hookCalls = 0;
    SoundEngine::RegisterHircItemHook(&MusicHook);
    SeBankID bankId = 0;
    EXPECT_EQ(SoundEngine::LoadBank(bank.Data(), bank.Size(), bankId), SE_Success);
    SoundEngine::RegisterHircItemHook(nullptr);
    EXPECT_EQ(g_hookCalls, 2);
    // The item the hook declined was skipped, and the one after it still loaded.
    EXPECT_EQ(g_pIndex->Table(SeIndexType_State).Count(), 1u);
    EXPECT_EQ(SoundEngine::UnloadBank(BankId), SE_Success);
    ExpectNothingLeft();
}

} // namespace CSeBankReaderTestCases
