#include "Banks/CSeBankFileReader.h"

#include "Memory/SeMemoryMgr.h"
#include "Platform/SeTextConv.h"
#include "Streaming/ISeStreamMgr.h"

#include <algorithm>
#include <cstring>

namespace SE
{
namespace
{
constexpr uint32_t MinBufferSize = 32768;
constexpr uint32_t BufferAlignment = 32;
constexpr float DefaultThroughput = 1048.576f; // bytes per millisecond
constexpr int8_t DefaultPriority = 50;
}

SERESULT CSeBankFileReader::Init()
{
    if (m_initialised)
        return SE_Fail;
    Reset();
    m_throughput = DefaultThroughput;
    m_priority = DefaultPriority;
    m_initialised = true;
    return SE_Success;
}

void CSeBankFileReader::Term()
{
    Close();
    ReleaseItemBuffer();
    if (m_buffer)
        MemoryMgr::Free(g_DefaultPoolId, m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_cursor = nullptr;
    m_initialised = false;
}

SERESULT CSeBankFileReader::SetIOSettings(float throughput, int8_t priority)
{
    if (throughput < 0.0f || static_cast<uint8_t>(priority) > 100)
        return SE_InvalidParameter;
    m_throughput = throughput;
    m_priority = priority;
    return SE_Success;
}

void CSeBankFileReader::Reset()
{
    m_cursor = m_buffer;
    m_available = 0;
    m_memory = nullptr;
    m_sourceSize = 0;
    m_consumed = 0;
}

void CSeBankFileReader::Close()
{
    if (m_stream)
        m_stream->Destroy();
    m_stream = nullptr;
    m_memory = nullptr;
    m_available = 0;
    m_sourceSize = 0;
    m_consumed = 0;
}

void CSeBankFileReader::SetMemorySource(const void* data, uint32_t size)
{
    m_memory = static_cast<const uint8_t*>(data);
    m_available = data ? size : 0;
    m_sourceSize = m_available;
    m_consumed = 0;
}

template <class Create>
SERESULT CSeBankFileReader::OpenStream(SeFileOpenFlags flags, uint32_t seekOffset, Create create)
{
    ISeStreamMgr* manager = ISeStreamMgr::Get();
    if (!manager)
        return SE_Fail;
    SERESULT result = create(*manager, &flags);
    // A bank not found under the current language may be a common one.
    if (result != SE_Success && flags.bIsLanguageSpecific)
    {
        flags.bIsLanguageSpecific = false;
        result = create(*manager, &flags);
    }
    if (result != SE_Success)
    {
        m_stream = nullptr;
        return result;
    }
    return FinishOpen(seekOffset);
}

SERESULT CSeBankFileReader::OpenById(
    SeFileID fileId, uint32_t seekOffset, SeCodecID codecId, void* customParam, bool languageSpecific)
{
    return OpenStream(SeFileOpenFlags{0, codecId, 0, customParam, languageSpecific, 0, false, 0}, seekOffset,
        [&](ISeStreamMgr& manager, SeFileOpenFlags* flags)
        { return manager.CreateStdById(fileId, flags, SE_OpenModeRead, m_stream, true); });
}

SERESULT CSeBankFileReader::OpenByName(const char* name, uint32_t seekOffset, void* customParam)
{
    SeWChar wideName[SE_MAX_PATH];
    Utf8ToUtf16(name, wideName, SE_MAX_PATH);
    return OpenStream(SeFileOpenFlags{0, 0, 0, customParam, true, 0, false, 0}, seekOffset,
        [&](ISeStreamMgr& manager, SeFileOpenFlags* flags)
        { return manager.CreateStdByName(wideName, flags, SE_OpenModeRead, m_stream, true); });
}

SERESULT CSeBankFileReader::FinishOpen(uint32_t seekOffset)
{
    m_available = 0;
    m_cursor = m_buffer;
    m_memory = nullptr;
    m_blockSize = m_stream->GetBlockSize();
    if (m_blockSize == 0)
        return SE_Fail;
    SeStreamInfo info;
    m_stream->GetInfo(info);
    m_sourceSize = info.uSize;
    m_consumed = 0;
    if (m_blockSize > m_capacity)
    {
        if (m_buffer)
            MemoryMgr::Free(g_DefaultPoolId, m_buffer);
        m_capacity = 0;
        m_buffer = static_cast<uint8_t*>(
            MemoryMgr::Malign(g_DefaultPoolId, std::max(m_blockSize, MinBufferSize), BufferAlignment));
        m_cursor = m_buffer;
        if (!m_buffer)
            return SE_InsufficientMemory;
        m_capacity = std::max(m_blockSize, MinBufferSize);
    }
    if (seekOffset != 0)
    {
        int64_t reached = 0;
        SERESULT result = m_stream->SetPosition(seekOffset, SE_MoveBegin, &reached);
        if (result != SE_Success)
            return result;
        m_consumed = static_cast<uint64_t>(reached);
        uint32_t difference = seekOffset - static_cast<uint32_t>(reached);
        uint32_t skipped = 0;
        result = Skip(difference, skipped);
        if (result != SE_Success)
            return result;
        if (skipped < difference)
            return SE_Fail;
    }
    return SE_Success;
}

void CSeBankFileReader::Consume(uint32_t size)
{
    m_cursor += size;
    m_available -= size;
    m_consumed += size;
}

uint32_t CSeBankFileReader::CopyBuffered(uint8_t* destination, uint32_t size)
{
    uint32_t part = std::min(m_available, size);
    std::memcpy(destination, m_cursor, part);
    Consume(part);
    return part;
}

const uint8_t* CSeBankFileReader::TakeFromMemory(uint32_t size)
{
    const uint8_t* taken = m_memory;
    m_memory += size;
    m_available -= size;
    m_consumed += size;
    return taken;
}

SERESULT CSeBankFileReader::StreamRead(
    void* destination, uint32_t size, uint32_t askedForDeadline, uint32_t& count, bool& ended)
{
    count = 0;
    ended = false;
    uint32_t whole = size - size % m_blockSize;
    float deadline = m_throughput > 0.0f ? static_cast<float>(askedForDeadline) / m_throughput : 0.0f;
    SERESULT result = m_stream->Read(destination, whole, true, m_priority, deadline, count);
    if (result != SE_Success)
        return result;
    if (m_stream->GetStatus() != SE_StmStatusCompleted || count == 0)
        ended = true;
    return SE_Success;
}

SERESULT CSeBankFileReader::FillBuffer(uint32_t asked, bool& ended)
{
    uint32_t count = 0;
    SERESULT result = StreamRead(m_buffer, m_capacity, asked, count, ended);
    m_cursor = m_buffer;
    m_available = result == SE_Success ? count : 0;
    return result;
}

SERESULT CSeBankFileReader::Read(void* destination, uint32_t size, uint32_t& count)
{
    count = 0;
    auto* out = static_cast<uint8_t*>(destination);
    if (m_memory)
    {
        count = std::min(size, m_available);
        std::memcpy(out, TakeFromMemory(count), count);
        return SE_Success;
    }
    if (!m_stream)
        return SE_Fail;
    while (count < size)
    {
        if (m_available > 0)
        {
            count += CopyBuffered(out + count, size - count);
            continue;
        }
        uint32_t rest = size - count;
        bool ended = false;
        if (rest < m_capacity)
        {
            SERESULT result = FillBuffer(rest, ended);
            if (result != SE_Success)
                return result;
            if (m_available == 0)
                return SE_Success;
            if (ended)
            {
                // What came before the stream stopped is still delivered.
                count += CopyBuffered(out + count, rest);
                return SE_Success;
            }
            continue;
        }
        uint32_t got = 0;
        SERESULT result = StreamRead(out + count, rest, rest, got, ended);
        if (result != SE_Success)
            return result;
        got = std::min(got, rest);
        count += got;
        m_consumed += got;
        if (ended)
            return SE_Success;
        if (size - count >= m_capacity)
            return SE_Fail;
    }
    return SE_Success;
}

SERESULT CSeBankFileReader::ReadExact(void* destination, uint32_t size)
{
    uint32_t count = 0;
    SERESULT result = Read(destination, size, count);
    if (result != SE_Success)
        return result;
    return count == size ? SE_Success : SE_BankReadError;
}

SERESULT CSeBankFileReader::Skip(uint32_t size, uint32_t& count)
{
    count = 0;
    if (m_memory)
    {
        count = std::min(size, m_available);
        TakeFromMemory(count);
        return SE_Success;
    }
    if (!m_stream)
        return SE_Fail;
    while (count < size)
    {
        if (m_available > 0)
        {
            uint32_t part = std::min(m_available, size - count);
            Consume(part);
            count += part;
            continue;
        }
        uint32_t rest = size - count;
        if (rest > m_capacity)
        {
            int64_t moved = 0;
            SERESULT result = m_stream->SetPosition(rest, SE_MoveCurrent, &moved);
            if (result != SE_Success)
                return result;
            if (moved <= 0)
                return SE_Fail;
            uint32_t part = static_cast<uint32_t>(std::min<int64_t>(moved, rest));
            count += part;
            m_consumed += part;
            continue;
        }
        bool ended = false;
        SERESULT result = FillBuffer(rest, ended);
        if (result != SE_Success)
            return result;
        if (m_available < rest)
        {
            // The end of the stream came first: take what is there and report the short skip.
            bool atEnd = false;
            m_stream->GetPosition(&atEnd);
            if (atEnd || ended || m_available == 0)
            {
                count += m_available;
                Consume(m_available);
                return SE_Fail;
            }
        }
    }
    return SE_Success;
}

const uint8_t* CSeBankFileReader::GetItemData(uint32_t size)
{
    if (m_memory)
    {
        // An item longer than the memory left would be read past the caller's block.
        if (size > m_available)
            return nullptr;
        return TakeFromMemory(size);
    }
    if (!m_stream)
        return nullptr;
    if (m_available >= size)
    {
        const uint8_t* item = m_cursor;
        Consume(size);
        return item;
    }
    // The item straddles the end of the buffer: copy it so that the part read straight from the
    // stream lands on a 32-byte boundary.
    uint32_t misalignment = m_available % BufferAlignment;
    uint64_t bytes = static_cast<uint64_t>(size) + (misalignment ? BufferAlignment - 1 : 0);
    if (bytes > UINT32_MAX)
        return nullptr;
    ReleaseItemBuffer();
    m_itemBuffer =
        static_cast<uint8_t*>(MemoryMgr::Malign(g_DefaultPoolId, static_cast<uint32_t>(bytes), BufferAlignment));
    if (!m_itemBuffer)
        return nullptr;
    uint8_t* item = m_itemBuffer + (misalignment ? BufferAlignment - misalignment : 0);
    uint32_t count = 0;
    if (Read(item, size, count) != SE_Success || count != size)
    {
        ReleaseItemBuffer();
        return nullptr;
    }
    return item;
}

void CSeBankFileReader::ReleaseItemBuffer()
{
    if (m_itemBuffer)
        MemoryMgr::Free(g_DefaultPoolId, m_itemBuffer);
    m_itemBuffer = nullptr;
}
} // namespace SE
