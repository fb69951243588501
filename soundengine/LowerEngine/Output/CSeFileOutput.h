#pragma once

// An output for tools and tests: the mix goes to a WAV file, and frames are rendered only when
// granted (step mode), so a run is exact and independent of the clock.

#include "LowerEngine/Output/CSeAudioOutput.h"
#include "LowerEngine/Output/SeMixConversion.h"

#include <atomic>
#include <cstdio>

namespace SE
{
class CSeFileOutput : public CSeAudioOutput
{
public:
    // path: the WAV file to write; channelMask 3 or 63; asFloat writes 32-bit float samples
    // instead of 16-bit ones.
    CSeFileOutput(const char* path, SeUInt32 channelMask, SeUInt32 sampleRate, bool asFloat);
    ~CSeFileOutput() override;

    SERESULT Init() override;
    SERESULT Start() override { return m_file ? SE_Success : SE_Fail; }
    void Stop() override;
    SERESULT FreeBufferCount(SeUInt32& count) override;
    SERESULT WriteMix(SeSampleBuffer& mix) override;
    SERESULT WriteSilence(SeUInt32 frames) override;

    // Any thread: lets the engine render count more buffers.
    void Grant(SeUInt32 count) { m_granted.fetch_add(count); }
    // Any thread: frames written so far.
    SeUInt64 FramesWritten() const { return m_framesWritten.load(); }

    // Bytes before the samples: 44 for 16-bit files, 58 for float ones.
    static constexpr SeUInt32 PcmHeaderBytes = 44;
    static constexpr SeUInt32 FloatHeaderBytes = 58;
    SeUInt32 HeaderBytes() const { return m_asFloat ? FloatHeaderBytes : PcmHeaderBytes; }

private:
    SERESULT WriteSamples(const void* data, SeUInt32 bytes, SeUInt32 frames);
    void WriteHeader();

    char m_path[4096];
    SeUInt32 m_sampleRate;
    bool m_asFloat;
    std::FILE* m_file = nullptr;
    SeUInt32 m_dataBytes = 0;
    std::atomic<SeUInt32> m_granted{0};
    std::atomic<SeUInt64> m_framesWritten{0};
    SeMixConversion::ToInt16Kernel m_toInt16;
};
} // namespace SE
