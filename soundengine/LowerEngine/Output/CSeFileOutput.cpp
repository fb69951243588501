#include "LowerEngine/Output/CSeFileOutput.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <cstring>

namespace SE
{
namespace
{
void PutU16(SeUInt8* at, SeUInt32 value)
{
    at[0] = static_cast<SeUInt8>(value);
    at[1] = static_cast<SeUInt8>(value >> 8);
}

void PutU32(SeUInt8* at, SeUInt32 value)
{
    PutU16(at, value & 0xFFFF);
    PutU16(at + 2, value >> 16);
}
} // namespace

CSeFileOutput::CSeFileOutput(const char* path, SeUInt32 channelMask, SeUInt32 sampleRate, bool asFloat)
    : m_sampleRate(sampleRate), m_asFloat(asFloat), m_toInt16(SeMixConversion::SelectToInt16())
{
    std::snprintf(m_path, sizeof(m_path), "%s", path);
    m_channelMask = channelMask == SE_CHANNEL_MASK_5POINT1 ? channelMask : SE_CHANNEL_MASK_STEREO;
}

CSeFileOutput::~CSeFileOutput()
{
    Stop();
}

SERESULT CSeFileOutput::Init()
{
    m_file = std::fopen(m_path, "wb");
    if (!m_file)
        return SE_Fail;
    m_dataBytes = 0;
    WriteHeader();
    m_ready = true;
    return SE_Success;
}

// A plain 44-byte header (format 1 or 3) with the sizes known so far; Stop writes the final ones.
void CSeFileOutput::WriteHeader()
{
    const SeUInt32 channels = SeChannelCount(m_channelMask);
    const SeUInt32 sampleBytes = m_asFloat ? 4 : 2;
    SeUInt8 header[44];
    std::memcpy(header, "RIFF", 4);
    PutU32(header + 4, 36 + m_dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, m_asFloat ? 3 : 1);
    PutU16(header + 22, channels);
    PutU32(header + 24, m_sampleRate);
    PutU32(header + 28, m_sampleRate * channels * sampleBytes);
    PutU16(header + 32, channels * sampleBytes);
    PutU16(header + 34, sampleBytes * 8);
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, m_dataBytes);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof(header), m_file);
    std::fseek(m_file, 0, SEEK_END);
}

void CSeFileOutput::Stop()
{
    if (!m_file)
        return;
    WriteHeader();
    std::fclose(m_file);
    m_file = nullptr;
}

SERESULT CSeFileOutput::FreeBufferCount(SeUInt32& count)
{
    count = m_granted.exchange(0);
    return m_file ? SE_Success : SE_Fail;
}

SERESULT CSeFileOutput::WriteSamples(const void* data, SeUInt32 bytes, SeUInt32 frames)
{
    if (!m_file || std::fwrite(data, 1, bytes, m_file) != bytes)
        return SE_Fail;
    m_dataBytes += bytes;
    m_framesWritten.fetch_add(frames);
    return SE_Success;
}

SERESULT CSeFileOutput::WriteMix(SeSampleBuffer& mix)
{
    if (mix.validFrames == 0)
        return SE_Success;
    const SeUInt32 frames = CSeAudioClock::FrameLength;
    const SeUInt32 channels = SeChannelCount(m_channelMask);
    SeReal32* in = static_cast<SeReal32*>(mix.data);
    if (m_asFloat && mix.channelMask == m_channelMask)
        return WriteSamples(in, frames * channels * 4, frames);

    SeInt16 out[CSeAudioClock::FrameLength * 6];
    SeMixConversion::ConvertMix(in, mix.channelMask, out, m_channelMask, frames, m_toInt16);
    if (!m_asFloat)
        return WriteSamples(out, frames * channels * 2, frames);
    SeReal32 widened[CSeAudioClock::FrameLength * 6];
    for (SeUInt32 i = 0; i < frames * channels; ++i)
        widened[i] = out[i] / 32768.0f;
    return WriteSamples(widened, frames * channels * 4, frames);
}

SERESULT CSeFileOutput::WriteSilence(SeUInt32 frames)
{
    const SeUInt32 frameBytes = SeChannelCount(m_channelMask) * (m_asFloat ? 4 : 2);
    static const SeUInt8 zeros[CSeAudioClock::FrameLength * 6 * 4] = {};
    while (frames > 0)
    {
        const SeUInt32 run = frames < CSeAudioClock::FrameLength ? frames : CSeAudioClock::FrameLength;
        if (WriteSamples(zeros, run * frameBytes, run) != SE_Success)
            return SE_Fail;
        frames -= run;
    }
    return SE_Success;
}
} // namespace SE
