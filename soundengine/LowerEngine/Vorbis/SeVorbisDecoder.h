#pragma once

// Decodes the engine's Vorbis packets (a u16 size, then a one-bit mode and the mapping data) into
// interleaved 16-bit frames: floors of type 1, residues, channel coupling, the inverse MDCT and
// the overlap of the Vorbis window. All memory is taken at Init.

#include "Base/SeTypes.h"
#include "LowerEngine/Vorbis/SeVorbisSetup.h"

namespace SE
{
class SeVorbisBitReader;

// The packet end state after the last packet of the data.
inline constexpr SeUInt32 SE_VORBIS_LAST_PACKET = 4;

struct SeVorbisDecodeResult
{
    SERESULT status = SE_NoDataReady; // 2 error, 17 data ended, 45 frames written, 46 none
    SeUInt32 framesWritten = 0;
    SeUInt32 bytesConsumed = 0;
};

class SeVorbisDecoder
{
public:
    SeVorbisDecoder() = default;
    ~SeVorbisDecoder() { Term(); }
    SeVorbisDecoder(const SeVorbisDecoder&) = delete;
    SeVorbisDecoder& operator=(const SeVorbisDecoder&) = delete;

    // -1 when the buffers cannot be had from the lower-engine pool.
    int Init(const SeVorbisSetup* setup, SeUInt32 channels);
    void Term();
    // After every seek, loop jump and resume: the next packet only primes the overlap.
    void Reset(SeUInt16 beginSkip, SeUInt16 endTrim);
    // The trim of the last packet changes when a loop is let go in the middle of its pass.
    void SetEndTrim(SeUInt16 endTrim) { m_endTrim = endTrim; }

    // Decodes packets until wanted frames are written to output (interleaved) or the bytes end.
    SeVorbisDecodeResult DecodeFrames(
        SeUInt32 maxPacketSize, const SeUInt8* data, SeUInt32 bytes, bool lastChunk, SeUInt32 wanted, SeInt16* output);

private:
    bool DecodePacket(const SeUInt8* packet, SeUInt32 size);
    bool Synthesise(SeVorbisBitReader& reader, const SeVorbisMode& mode);
    bool DecodeFloor(SeVorbisBitReader& reader, const SeVorbisFloor1& floor, SeUInt32 half, SeReal32* curve);
    void DecodeResidue(SeVorbisBitReader& reader, const SeVorbisResidue& residue, SeUInt32 half, SeReal32** vectors,
        const bool* skip, SeUInt32 channels);
    void Overlap(SeUInt32 previous, SeUInt32 current);

    const SeVorbisSetup* m_setup = nullptr;
    SeUInt32 m_channels = 0;
    void* m_memory = nullptr;
    SeReal32* m_spectrum[SE_VORBIS_MAX_CHANNELS] = {};
    SeReal32* m_time[SE_VORBIS_MAX_CHANNELS] = {};
    SeReal32* m_previousHalf[SE_VORBIS_MAX_CHANNELS] = {};
    SeReal32* m_pcm[SE_VORBIS_MAX_CHANNELS] = {};
    SeReal32* m_work = nullptr;
    SeReal32* m_interleaved = nullptr;
    SeUInt8* m_classes = nullptr;
    SeUInt32 m_classStride = 0;
    bool m_previousFlag = false;
    SeInt32 m_returned = -1;
    SeInt32 m_current = -1;
    SeUInt32 m_beginSkip = 0;
    SeUInt32 m_endTrim = 0;
    SeUInt32 m_endState = 0;
};
} // namespace SE
