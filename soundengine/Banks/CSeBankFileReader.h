#pragma once
// The byte source of every bank load: a standard stream read through a block-aligned buffer that is
// kept from one bank to the next, or a bank in caller memory that is never copied. Bank thread only.
#include "Base/SeTypes.h"

namespace SE
{
class ISeStdStream;
struct SeFileOpenFlags;

class CSeBankFileReader
{
public:
    CSeBankFileReader() = default;
    ~CSeBankFileReader() { Term(); }
    CSeBankFileReader(const CSeBankFileReader&) = delete;
    CSeBankFileReader& operator=(const CSeBankFileReader&) = delete;

    SERESULT Init();
    void Term();

    // Throughput in bytes per millisecond (read deadlines) and stream priority of later reads.
    SERESULT SetIOSettings(float throughput, int8_t priority);

    SERESULT OpenById(
        SeFileID fileId, uint32_t seekOffset, SeCodecID codecId, void* customParam, bool languageSpecific);
    SERESULT OpenByName(const char* name, uint32_t seekOffset, void* customParam);
    void SetMemorySource(const void* data, uint32_t size);

    void Reset();
    void Close();

    SERESULT Read(void* destination, uint32_t size, uint32_t& count);
    // 56 when fewer bytes than asked came.
    SERESULT ReadExact(void* destination, uint32_t size);
    SERESULT Skip(uint32_t size, uint32_t& count);

    // The next size bytes, where they lie when possible, else copied into the item buffer; null on
    // failure. ReleaseItemBuffer frees that buffer.
    const uint8_t* GetItemData(uint32_t size);
    void ReleaseItemBuffer();

    bool IsMemorySource() const { return m_memory != nullptr; }
    // Bytes of the source not yet read or skipped.
    uint64_t Remaining() const { return m_consumed < m_sourceSize ? m_sourceSize - m_consumed : 0; }

    uint32_t GetBufferCapacity() const { return m_capacity; }
    float GetThroughput() const { return m_throughput; }
    int8_t GetPriority() const { return m_priority; }

private:
    // create makes the stream with the flags it is given; a language-specific file is tried
    // again as a common one.
    template <class Create>
    SERESULT OpenStream(SeFileOpenFlags flags, uint32_t seekOffset, Create create);
    SERESULT FinishOpen(uint32_t seekOffset);
    // Reads whole blocks, at most size bytes rounded down, blocking; count is what came, and
    // ended is set when the stream did not complete (its end, or an error it reported).
    SERESULT StreamRead(void* destination, uint32_t size, uint32_t askedForDeadline, uint32_t& count, bool& ended);
    SERESULT FillBuffer(uint32_t asked, bool& ended);
    void Consume(uint32_t size);
    // Copies out of the buffer what it holds of the next size bytes; how much that was.
    uint32_t CopyBuffered(uint8_t* destination, uint32_t size);
    // The next size bytes of a memory source, at most what it has left.
    const uint8_t* TakeFromMemory(uint32_t size);

    uint8_t* m_buffer = nullptr;
    const uint8_t* m_cursor = nullptr;
    uint32_t m_available = 0;
    uint32_t m_capacity = 0;
    uint32_t m_blockSize = 0;
    uint8_t* m_itemBuffer = nullptr;
    const uint8_t* m_memory = nullptr;
    ISeStdStream* m_stream = nullptr;
    float m_throughput = 0.0f;
    int8_t m_priority = 0;
    bool m_initialised = false;
    uint64_t m_sourceSize = 0; // the memory's size, or the stream file's size
    uint64_t m_consumed = 0; // bytes of the source read or skipped so far
};
} // namespace SE
