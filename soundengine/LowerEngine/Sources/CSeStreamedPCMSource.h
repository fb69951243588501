#pragma once
// PCM media read through a stream: blocks point into the stream buffers; only a frame split
// between two buffers is copied.
#include "LowerEngine/Sources/CSeStreamedSource.h"

namespace SE
{
class CSeStreamedPCMSource final : public CSeStreamedSource
{
public:
    using CSeStreamedSource::CSeStreamedSource;

    void FillBuffer(SeVoiceRenderState& state) override;
    void ReturnBuffer() override;
    void SuspendForVirtual(SeUInt32 mode) override;
    void Close() override;
    SERESULT Seek() override;

private:
    // Integer PCM of at most 6 channels of 32 bits.
    static constexpr SeUInt32 MaxBlockAlign = 24;

    SERESULT ReadHeader(const SeUInt8* buffer, SeUInt32 size) override;
    SeReal32 Throughput() const override;
    SERESULT FrameToByteOffset(SeUInt32 frame, SeUInt32& reached, SeUInt32& byteOffset) const override;
    // Copies what the held bytes give of the split frame; true once it is whole.
    bool CompletePartialFrame();

    SeUInt32 m_blockAlign = 0;
    SeUInt32 m_handedOut = 0; // bytes of the held buffer the last block used
    SeUInt32 m_partialBytes = 0; // of the split frame, copied so far
    SeUInt8 m_partial[MaxBlockAlign] = {};
};
} // namespace SE
