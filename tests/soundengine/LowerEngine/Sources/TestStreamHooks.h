#pragma once
// Hooks on the stream path for the streamed sources' tests: a stream manager that stands in front
// of the real one and wraps the automatic streams it makes, to cut their buffers into pieces of a
// few bytes (a header-sized first piece, then packets and their size bytes split anywhere) or to
// hold a chosen file back as not buffered until released; and an automatic stream over bytes in
// memory, cut the same way, for the fuzz targets.
#include "Streaming/ISeAutoStream.h"
#include "Streaming/ISeStreamMgr.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace StreamHooks
{

// Where the next piece of a buffer ends: the head first, then pieces of a few bytes.
struct PieceCutter
{
    uint32_t headBytes = 0; // 0: whole buffers
    uint32_t pieceBytes = 0;
    bool headGiven = false;

    uint32_t Next(uint32_t left)
    {
        if (headBytes == 0 || pieceBytes == 0)
            return left;
        const uint32_t size = headGiven ? pieceBytes : headBytes;
        headGiven = true;
        return std::min(size, left);
    }
};

// A real automatic stream whose buffers reach the client in pieces. The client holds one piece at
// a time, as the sources do.
class CutStream final : public SE::ISeAutoStream
{
public:
    CutStream(SE::ISeAutoStream* inner, PieceCutter cutter, const std::atomic<bool>* held, uint32_t* pieces)
        : m_inner(inner), m_cutter(cutter), m_held(held), m_pieces(pieces)
    {
    }

    void Destroy() override
    {
        m_inner->Destroy();
        delete this;
    }
    void GetInfo(SE::SeStreamInfo& info) override { m_inner->GetInfo(info); }
    const SE::SeFileDesc* GetFileDescriptor() override { return m_inner->GetFileDescriptor(); }
    void GetHeuristics(SE::SeAutoStmHeuristics& heuristics) override { m_inner->GetHeuristics(heuristics); }
    SE::SERESULT SetHeuristics(const SE::SeAutoStmHeuristics& heuristics) override
    {
        return m_inner->SetHeuristics(heuristics);
    }
    SE::SERESULT SetMinimalBufferSize(uint32_t size) override { return m_inner->SetMinimalBufferSize(size); }
    SE::SERESULT SetStreamName(const SE::SeWChar* name) override { return m_inner->SetStreamName(name); }
    uint32_t GetBlockSize() override { return m_inner->GetBlockSize(); }
    SE::SERESULT QueryBufferingStatus(uint32_t& bytes) override
    {
        if (Held())
        {
            bytes = 0;
            return SE::SE_NoDataReady;
        }
        return m_inner->QueryBufferingStatus(bytes);
    }
    uint32_t GetNominalBuffering() override { return m_inner->GetNominalBuffering(); }
    SE::SERESULT Start() override { return m_inner->Start(); }
    SE::SERESULT Stop() override { return m_inner->Stop(); }
    uint64_t GetPosition(bool* endOfFile) override
    {
        if (m_pieceOut)
            return m_pieceStart;
        if (m_buffer && m_offset < m_size)
            return m_bufferStart + m_offset;
        return m_inner->GetPosition(endOfFile);
    }
    SE::SERESULT SetPosition(int64_t move, SE::SeMoveMethod method, int64_t* realMove) override
    {
        // The rest of the buffer was read ahead for the old position.
        m_offset = m_size;
        if (!m_pieceOut)
            DropBuffer();
        return m_inner->SetPosition(move, method, realMove);
    }
    SE::SERESULT GetBuffer(void*& out, uint32_t& size, bool wait) override
    {
        out = nullptr;
        size = 0;
        if (Held())
            return SE::SE_NoDataReady;
        if (!m_buffer)
        {
            void* buffer = nullptr;
            const SE::SERESULT got = m_inner->GetBuffer(buffer, m_size, wait);
            if (!buffer)
                return got;
            m_buffer = static_cast<uint8_t*>(buffer);
            m_status = got;
            m_offset = 0;
            m_bufferStart = m_inner->GetPosition(nullptr);
        }
        const uint32_t piece = m_cutter.Next(m_size - m_offset);
        out = m_buffer + m_offset;
        size = piece;
        m_pieceStart = m_bufferStart + m_offset;
        m_offset += piece;
        m_pieceOut = true;
        ++*m_pieces;
        return m_offset == m_size ? m_status : SE::SE_DataReady;
    }
    SE::SERESULT ReleaseBuffer() override
    {
        if (!m_pieceOut)
            return SE::SE_Fail;
        m_pieceOut = false;
        if (m_offset >= m_size)
            DropBuffer();
        return SE::SE_Success;
    }

private:
    bool Held() const { return m_held && m_held->load(); }
    void DropBuffer()
    {
        if (m_buffer)
            m_inner->ReleaseBuffer();
        m_buffer = nullptr;
        m_size = m_offset = 0;
    }

    SE::ISeAutoStream* m_inner;
    PieceCutter m_cutter;
    const std::atomic<bool>* m_held;
    uint32_t* m_pieces;
    uint8_t* m_buffer = nullptr;
    uint32_t m_size = 0;
    uint32_t m_offset = 0;
    uint64_t m_bufferStart = 0;
    uint64_t m_pieceStart = 0;
    SE::SERESULT m_status = SE::SE_DataReady;
    bool m_pieceOut = false;
};

// Stands in front of the process's stream manager from its construction until the manager is
// destroyed through it; streams of the chosen file are held back until Release.
class HookedStreamMgr final : public SE::ISeStreamMgr
{
public:
    explicit HookedStreamMgr(PieceCutter cutter = {}) : m_real(Get()), m_cutter(cutter) { m_pStreamMgr = this; }
    ~HookedStreamMgr() override { m_pStreamMgr = m_real; }

    void SetCutter(PieceCutter cutter) { m_cutter = cutter; }
    // Holds back the streams of files whose name ends with the text.
    void Delay(const std::u16string& nameEnd)
    {
        m_delayed = nameEnd;
        m_held = true;
    }
    void Release() { m_held = false; }

    SE::SERESULT Destroy() override
    {
        SE::ISeStreamMgr* real = m_real;
        m_real = nullptr;
        return real ? real->Destroy() : SE::SE_Fail;
    }
    void* GetStreamMgrProfile() override { return nullptr; }
    SE::SERESULT CreateStdById(
        SE::SeFileID id, SE::SeFileOpenFlags* flags, SE::SeOpenMode mode, SE::ISeStdStream*& out, bool sync) override
    {
        return m_real->CreateStdById(id, flags, mode, out, sync);
    }
    SE::SERESULT CreateStdByName(const SE::SeWChar* name, SE::SeFileOpenFlags* flags, SE::SeOpenMode mode,
        SE::ISeStdStream*& out, bool sync) override
    {
        return m_real->CreateStdByName(name, flags, mode, out, sync);
    }
    SE::SERESULT CreateAutoById(SE::SeFileID id, SE::SeFileOpenFlags* flags, const SE::SeAutoStmHeuristics& heuristics,
        SE::SeAutoStmBufSettings* settings, SE::ISeAutoStream*& out, bool sync) override
    {
        return Wrap(m_real->CreateAutoById(id, flags, heuristics, settings, out, sync), out, false);
    }
    SE::SERESULT CreateAutoByName(const SE::SeWChar* name, SE::SeFileOpenFlags* flags,
        const SE::SeAutoStmHeuristics& heuristics, SE::SeAutoStmBufSettings* settings, SE::ISeAutoStream*& out,
        bool sync) override
    {
        const std::u16string text(name);
        const bool chosen = !m_delayed.empty() && text.size() >= m_delayed.size()
            && text.compare(text.size() - m_delayed.size(), m_delayed.size(), m_delayed) == 0;
        return Wrap(m_real->CreateAutoByName(name, flags, heuristics, settings, out, sync), out, chosen);
    }

    // Buffers the sources have taken, counted over every stream.
    uint32_t PiecesGiven() const { return m_pieces; }

private:
    SE::SERESULT Wrap(SE::SERESULT result, SE::ISeAutoStream*& out, bool delayed)
    {
        if (result == SE::SE_Success && out)
        {
            out = new CutStream(out, m_cutter, delayed ? &m_held : nullptr, &m_pieces);
        }
        return result;
    }

    SE::ISeStreamMgr* m_real;
    PieceCutter m_cutter;
    std::u16string m_delayed;
    std::atomic<bool> m_held{false};
    uint32_t m_pieces = 0;
};

// An automatic stream over bytes in memory: buffers of the cutter's pieces, always ready, block
// size 1; loops and priorities are taken and not needed.
class MemoryAutoStream final : public SE::ISeAutoStream
{
public:
    MemoryAutoStream(const std::vector<uint8_t>& bytes, PieceCutter cutter) : m_bytes(bytes), m_cutter(cutter) {}

    void Destroy() override { delete this; }
    void GetInfo(SE::SeStreamInfo& info) override { info = SE::SeStreamInfo{0, nullptr, m_bytes.size(), true}; }
    const SE::SeFileDesc* GetFileDescriptor() override { return nullptr; }
    void GetHeuristics(SE::SeAutoStmHeuristics& heuristics) override { heuristics = m_heuristics; }
    SE::SERESULT SetHeuristics(const SE::SeAutoStmHeuristics& heuristics) override
    {
        m_heuristics = heuristics;
        return SE::SE_Success;
    }
    SE::SERESULT SetMinimalBufferSize(uint32_t) override { return SE::SE_Success; }
    SE::SERESULT SetStreamName(const SE::SeWChar*) override { return SE::SE_Success; }
    uint32_t GetBlockSize() override { return 1; }
    SE::SERESULT QueryBufferingStatus(uint32_t& bytes) override
    {
        bytes = static_cast<uint32_t>(m_bytes.size() - std::min<uint64_t>(m_position, m_bytes.size()));
        return SE::SE_NoMoreData;
    }
    uint32_t GetNominalBuffering() override { return 0; }
    SE::SERESULT Start() override { return SE::SE_Success; }
    SE::SERESULT Stop() override { return SE::SE_Success; }
    uint64_t GetPosition(bool* endOfFile) override
    {
        if (endOfFile)
            *endOfFile = m_position >= m_bytes.size();
        return m_held ? m_heldStart : m_position;
    }
    SE::SERESULT SetPosition(int64_t move, SE::SeMoveMethod method, int64_t* realMove) override
    {
        if (method != SE::SE_MoveBegin || move < 0)
            return SE::SE_InvalidParameter;
        m_position = static_cast<uint64_t>(move);
        if (realMove)
            *realMove = move;
        return SE::SE_Success;
    }
    SE::SERESULT GetBuffer(void*& out, uint32_t& size, bool) override
    {
        out = nullptr;
        size = 0;
        if (m_held)
            return SE::SE_Fail;
        if (m_position >= m_bytes.size())
            return SE::SE_NoMoreData;
        size = m_cutter.Next(static_cast<uint32_t>(std::min<uint64_t>(m_bytes.size() - m_position, 16384)));
        out = const_cast<uint8_t*>(m_bytes.data()) + m_position;
        m_held = true;
        m_heldStart = m_position;
        m_position += size;
        return m_position >= m_bytes.size() ? SE::SE_NoMoreData : SE::SE_DataReady;
    }
    SE::SERESULT ReleaseBuffer() override
    {
        if (!m_held)
            return SE::SE_Fail;
        m_held = false;
        return SE::SE_Success;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    PieceCutter m_cutter;
    SE::SeAutoStmHeuristics m_heuristics{};
    uint64_t m_position = 0;
    uint64_t m_heldStart = 0;
    bool m_held = false;
};

// A stream manager with no files but one in memory, for the fuzz targets.
class MemoryStreamMgr final : public SE::ISeStreamMgr
{
public:
    MemoryStreamMgr(const std::vector<uint8_t>& bytes, PieceCutter cutter) : m_bytes(bytes), m_cutter(cutter)
    {
        m_previous = Get();
        m_pStreamMgr = this;
    }
    ~MemoryStreamMgr() override { m_pStreamMgr = m_previous; }

    SE::SERESULT Destroy() override { return SE::SE_Success; }
    void* GetStreamMgrProfile() override { return nullptr; }
    SE::SERESULT CreateStdById(SE::SeFileID, SE::SeFileOpenFlags*, SE::SeOpenMode, SE::ISeStdStream*&, bool) override
    {
        return SE::SE_Fail;
    }
    SE::SERESULT CreateStdByName(
        const SE::SeWChar*, SE::SeFileOpenFlags*, SE::SeOpenMode, SE::ISeStdStream*&, bool) override
    {
        return SE::SE_Fail;
    }
    SE::SERESULT CreateAutoById(SE::SeFileID, SE::SeFileOpenFlags*, const SE::SeAutoStmHeuristics&,
        SE::SeAutoStmBufSettings*, SE::ISeAutoStream*& out, bool) override
    {
        out = new MemoryAutoStream(m_bytes, m_cutter);
        return SE::SE_Success;
    }
    SE::SERESULT CreateAutoByName(const SE::SeWChar*, SE::SeFileOpenFlags*, const SE::SeAutoStmHeuristics&,
        SE::SeAutoStmBufSettings*, SE::ISeAutoStream*& out, bool) override
    {
        out = new MemoryAutoStream(m_bytes, m_cutter);
        return SE::SE_Success;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    PieceCutter m_cutter;
    SE::ISeStreamMgr* m_previous;
};

}
