#pragma once
// IMA ADPCM media wholly in memory, decoded block by block into an interleaved 16-bit buffer from
// the buffer cache. Loop points lie on the 64-frame blocks; a request shorter than a block, or a
// position inside one after a skip, is served from the last decoded block.
#include "LowerEngine/Codecs/SeImaAdpcm.h"
#include "LowerEngine/Sources/CSeMemorySource.h"

namespace SE
{
class CSeMemoryADPCMSource final : public CSeMemorySource
{
public:
    using CSeMemorySource::CSeMemorySource;

    // SE_Fail without media, a loop outside the data or bytes after the data; SE_InvalidFile for a
    // header or format the voice cannot play (block size other than 36 bytes per channel, 0 or more
    // than 6 channels).
    SERESULT Prepare() override;
    void FillBuffer(SeVoiceRenderState& state) override;
    void ReturnBuffer() override;
    void Close() override;
    // The frame's block start; the pitch stage drops the frames before the frame itself.
    SERESULT Seek() override;

private:
    static constexpr SeUInt32 OutputFrames = 1024;

    const SeUInt8* Block(SeUInt32 block) const { return m_pData + static_cast<SeUInt64>(block) * m_blockSize; }
    void DecodeBlocks(SeUInt32 firstBlock, SeUInt32 count, SeInt16* output) const;

    const SeUInt8* m_pData = nullptr;
    SeUInt32 m_blockSize = 0;
    SeUInt32 m_channels = 0;
    SeInt16* m_pOutput = nullptr;
    SeUInt32 m_stashBlock = 0xFFFFFFFFu;
    SeInt16 m_stash[SE_ADPCM_FRAMES_PER_BLOCK * 6] = {};
};
} // namespace SE
