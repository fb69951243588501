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

// The header with the sizes known so far; Stop writes the final ones. PCM takes the plain 44 bytes;
// float samples (format 3) carry the format's extension size and a "fact" chunk with the frame
// count, as every non-PCM WAV file does.
void CSeFileOutput::WriteHeader()
{
    const SeUInt32 channels = SeChannelCount(m_channelMask);
    const SeUInt32 sampleBytes = m_asFloat ? 4 : 2;
    const SeUInt32 formatBytes = m_asFloat ? 18 : 16;
    SeUInt8 header[FloatHeaderBytes] = {};
    const SeUInt32 headerBytes = HeaderBytes();
    std::memcpy(header, "RIFF", 4);
    PutU32(header + 4, headerBytes - 8 + m_dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, formatBytes);
    PutU16(header + 20, m_asFloat ? 3 : 1);
    PutU16(header + 22, channels);
    PutU32(header + 24, m_sampleRate);
    PutU32(header + 28, m_sampleRate * channels * sampleBytes);
    PutU16(header + 32, channels * sampleBytes);
    PutU16(header + 34, sampleBytes * 8);
    SeUInt8* at = header + 20 + formatBytes;
    if (m_asFloat)
    {
        // The extension size (0) is already in place.
        std::memcpy(at, "fact", 4);
        PutU32(at + 4, 4);
        PutU32(at + 8, m_dataBytes / (channels * sampleBytes));
        at += 12;
    }
    std::memcpy(at, "data", 4);
    PutU32(at + 4, m_dataBytes);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header, 1, headerBytes, m_file);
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
