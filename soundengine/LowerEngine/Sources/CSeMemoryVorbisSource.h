#pragma once
// Vorbis media wholly in memory: packets decoded straight from the media into an interleaved
// 16-bit buffer from the buffer cache, the setup shared through the setup cache, seeks through the
// seek table with the frames before the target dropped by the decoder.
#include "LowerEngine/Sources/CSeMemorySource.h"
#include "LowerEngine/Sources/SeVorbisMediaInfo.h"
#include "LowerEngine/Vorbis/SeVorbisDecoder.h"

namespace SE
{
class CSeMemoryVorbisSource final : public CSeMemorySource
{
public:
    using CSeMemorySource::CSeMemorySource;
    ~CSeMemoryVorbisSource() override;

    // SE_Fail without media, for a loop outside the data, bytes after the data, a setup that does
    // not unpack or no memory for it; SE_InvalidFile for a header or layout the voice cannot play;
    // SE_InsufficientMemory without memory for the seek table.
    SERESULT Prepare() override;
    void FillBuffer(SeVoiceRenderState& state) override;
    void ReturnBuffer() override;
    SERESULT ResumeFromVirtual(SeUInt32 mode, bool useSeek) override;
    void Close() override;
    SERESULT EndLooping() override;
    SERESULT Seek() override;

private:
    static constexpr SeUInt32 OutputFrames = 1024;

    SERESULT HandleLoopEnd(bool atEnd) override;
    // Starts decoding at a byte offset of the data, dropping beginSkip frames; the trim of the
    // pass's last packet follows the pass.
    void Restart(SeUInt32 byteOffset, SeUInt32 beginSkip);
    // The frame's packet by the seek table: position and packet there, the frames before the
    // frame dropped by the decoder. SE_Fail when it cannot be reached.
    SERESULT StartAt(SeUInt32 frame);
    SeUInt16 PassEndTrim() const { return OnLastPass() ? m_info.lastGranuleExtra : m_info.loopEndExtra; }
    // Where this pass's packets end: the data's end on the last pass, else the loop end packet's.
    SeUInt32 RegionEnd() const;
    void FreeSeekTable();

    SeVorbisMediaInfo m_info;
    const SeUInt8* m_pData = nullptr;
    // The source's own copy (lower-engine pool): seeks read it, not the media.
    SeUInt8* m_pSeekTable = nullptr;
    SeUInt32 m_packetOffset = 0; // the next packet, from the data start
    SeUInt32 m_channels = 0;
    const SeVorbisSetup* m_pSetup = nullptr;
    SeVorbisDecoder m_decoder;
    bool m_decoderReady = false;
    SeInt16* m_pOutput = nullptr;
};
} // namespace SE
