#pragma once
// IMA ADPCM media read through a stream, decoded up to 16 blocks (1024 frames) a call into an
// interleaved 16-bit buffer from the buffer cache; a block split between stream buffers is
// gathered in a store first. Loop points lie on the 64-frame blocks.
#include "LowerEngine/Codecs/SeImaAdpcm.h"
#include "LowerEngine/Sources/CSeStreamedSource.h"

namespace SE
{
class CSeStreamedADPCMSource final : public CSeStreamedSource
{
public:
    using CSeStreamedSource::CSeStreamedSource;
    ~CSeStreamedADPCMSource() override { ReturnBuffer(); }

    void FillBuffer(SeVoiceRenderState& state) override;
    void ReturnBuffer() override;
    void SuspendForVirtual(SeUInt32 mode) override;
    void Close() override;
    SERESULT Seek() override;

private:
    static constexpr SeUInt32 MaxBlocks = 16;
    static constexpr SeUInt32 StoreBytes = SE_ADPCM_BLOCK_BYTES * 6;

    // SE_InvalidFile also for a block size other than 36 bytes a channel, which the store could not
    // hold.
    SERESULT ReadHeader(const SeUInt8* buffer, SeUInt32 size) override;
    SeReal32 Throughput() const override;
    SERESULT FrameToByteOffset(SeUInt32 frame, SeUInt32& reached, SeUInt32& byteOffset) const override;
    void Decode(const SeUInt8* blocks, SeUInt32 count, SeUInt32 firstOutputBlock);
    SeUInt32 OutputBytes() const { return m_channels * MaxBlocks * SE_ADPCM_FRAMES_PER_BLOCK * sizeof(SeInt16); }

    SeUInt32 m_blockSize = 0;
    SeUInt32 m_channels = 0;
    SeInt16* m_pOutput = nullptr;
    SeUInt32 m_storeBytes = 0;
    SeUInt8 m_store[StoreBytes] = {};
};
} // namespace SE
