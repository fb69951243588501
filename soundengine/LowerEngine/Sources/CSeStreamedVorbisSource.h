#pragma once
// Vorbis media read through a stream: the seek table and the setup packet gathered from the first
// buffers (the setup shared through the setup cache), packets decoded straight from the stream
// buffers, a packet split between buffers (its two size bytes too) gathered in a stitch buffer.
#include "LowerEngine/Sources/CSeStreamedSource.h"
#include "LowerEngine/Sources/SeVorbisMediaInfo.h"
#include "LowerEngine/Vorbis/SeVorbisDecoder.h"

namespace SE
{
class CSeStreamedVorbisSource final : public CSeStreamedSource
{
public:
    using CSeStreamedSource::CSeStreamedSource;
    ~CSeStreamedVorbisSource() override;

    void FillBuffer(SeVoiceRenderState& state) override;
    void ReturnBuffer() override;
    void SuspendForVirtual(SeUInt32 mode) override;
    SERESULT ResumeFromVirtual(SeUInt32 mode, bool useSeek) override;
    void Close() override;
    SERESULT EndLooping() override;
    SERESULT Seek() override;

private:
    static constexpr SeUInt32 OutputFrames = 1024;

    // SE_InvalidFile for a header or layout the voice cannot play, SE_Fail for a loop outside the
    // data, SE_InsufficientMemory without memory for the seek table.
    SERESULT ReadHeader(const SeUInt8* buffer, SeUInt32 size) override;
    // The media's bit rate.
    SeReal32 Throughput() const override { return static_cast<SeReal32>(m_info.averageBytesPerSecond * 0.001); }
    SERESULT FrameToByteOffset(SeUInt32 frame, SeUInt32& reached, SeUInt32& byteOffset) const override;
    // The seek table and the setup packet, over as many buffers as they span.
    SERESULT ReadPreamble() override;
    SERESULT ReadSetupPacket();
    SERESULT HandleLoopEnd(bool atEnd) override;
    // Starts decoding after a seek, loop or resume, dropping frames first (at most 65535).
    SERESULT RestartDecoder(SeUInt32 dropFrames);
    SeUInt16 PassEndTrim() const { return OnLastPass() ? m_info.lastGranuleExtra : m_info.loopEndExtra; }
    // Bytes the stitch buffer misses of its packet; false for a packet over the maximum size.
    bool StitchNeed(SeUInt32& need) const;
    // Decodes into the output from frame written on; false when the decoder fails.
    bool Decode(const SeUInt8* data, SeUInt32 bytes, bool lastChunk, SeUInt32 wanted, SeUInt32& written, bool& ended,
        SeUInt32& consumed);
    void FreeBuffers();

    SeVorbisMediaInfo m_info;
    SeUInt32 m_channels = 0;
    const SeVorbisSetup* m_pSetup = nullptr;
    SeVorbisDecoder m_decoder;
    bool m_decoderReady = false;
    SeInt16* m_pOutput = nullptr;
    SeUInt8* m_pSeekTable = nullptr;
    SeUInt32 m_seekTableRead = 0;
    SeUInt8 m_setupSizeBytes[2] = {};
    SeUInt32 m_setupSizeRead = 0;
    SeUInt8* m_pSetupPacket = nullptr;
    SeUInt32 m_setupPacketRead = 0;
    SeUInt8* m_pStitch = nullptr; // maximum packet size + 2 bytes
    SeUInt32 m_stitchBytes = 0;
};
} // namespace SE
