#include "LowerEngine/Output/CSeDeviceRingOutput.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "Memory/SeNew.h"
#include "Platform/ISeAudioRing.h"

#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 BytesPerChannelBuffer = 2048;

SeUInt32 SpeakerMask(ISeAudioRing& ring, SeUInt32 settingsMask)
{
    SeUInt32 mask = settingsMask;
    if (mask == 0)
        mask = ring.SpeakerChannels() >= 4 ? SE_CHANNEL_MASK_5POINT1 : SE_CHANNEL_MASK_STEREO;
    return mask == SE_CHANNEL_MASK_5POINT1 ? mask : SE_CHANNEL_MASK_STEREO;
}
} // namespace

CSeDeviceRingOutput::CSeDeviceRingOutput(ISeAudioRing* ring, bool ownsRing)
    : m_ring(ring), m_ownsRing(ownsRing), m_toInt16(SeMixConversion::SelectToInt16())
{
}

CSeDeviceRingOutput::~CSeDeviceRingOutput()
{
    Stop();
    if (m_ownsRing)
        SeDelete(g_LEngineDefaultPoolId, m_ring);
}

SERESULT CSeDeviceRingOutput::Open(const SePlatformInitSettings& settings, SeUInt32 sampleRate)
{
    m_channelMask = SpeakerMask(*m_ring, settings.channelMask);
    SERESULT result = SetFormat(settings, sampleRate);
    if (result != SE_Success && m_channelMask != SE_CHANNEL_MASK_STEREO)
    {
        m_channelMask = SE_CHANNEL_MASK_STEREO;
        result = SetFormat(settings, sampleRate);
    }
    m_ready = result == SE_Success;
    return result;
}

SERESULT CSeDeviceRingOutput::SetFormat(const SePlatformInitSettings& settings, SeUInt32 sampleRate)
{
    for (;;)
    {
        const SeUInt32 channels = SeChannelCount(m_channelMask);
        FreeRing();
        m_bufferBytes = channels * settings.refillCount * BytesPerChannelBuffer;
        m_memory = static_cast<SeUInt8*>(MemoryMgr::Malign(g_LEngineDefaultPoolId, m_bufferBytes, 16));
        if (!m_memory)
            return SE_InsufficientMemory;
        std::memset(m_memory, 0, m_bufferBytes);
        if (m_ring->Open(sampleRate, channels, m_memory, m_bufferBytes) == SE_Success)
        {
            m_opened = true;
            return SE_Success;
        }
        FreeRing();
        if (m_channelMask == SE_CHANNEL_MASK_STEREO)
            return SE_FormatNotSupported;
        m_channelMask = SE_CHANNEL_MASK_STEREO;
    }
}

SERESULT CSeDeviceRingOutput::Init()
{
    if (!m_opened || (m_channelMask != SE_CHANNEL_MASK_STEREO && m_channelMask != SE_CHANNEL_MASK_5POINT1))
        return SE_Fail;
    m_blockAlign = static_cast<SeUInt16>(2 * SeChannelCount(m_channelMask));
    std::memset(m_memory, 0, m_bufferBytes);
    m_writeOffset = 0;
    m_playCursor = m_writeCursor = 0;
    m_played = 0;
    m_underrun = false;
    return SE_Success;
}

SERESULT CSeDeviceRingOutput::Start()
{
    return m_opened ? m_ring->Play() : SE_Fail;
}

void CSeDeviceRingOutput::Stop()
{
    FreeRing();
}

void CSeDeviceRingOutput::FreeRing()
{
    if (m_opened)
    {
        m_ring->Close();
        m_opened = false;
    }
    if (m_memory)
    {
        MemoryMgr::Falign(g_LEngineDefaultPoolId, m_memory);
        m_memory = nullptr;
    }
}

bool CSeDeviceRingOutput::Look()
{
    SeUInt32 play = 0;
    SeUInt32 write = 0;
    SeUInt64 played = 0;
    if (!m_ring->GetCurrentPosition(play, write, played))
        return false;
    if (play != 0 || write != 0)
    {
        // What the device had to play from the last look up to the write offset (a full ring when
        // they were equal), against what it has played since and takes next: counted in bytes
        // played rather than read off the cursors, since a stall of the audio thread may outlast
        // a whole lap of the ring.
        const SeUInt32 ahead = m_writeOffset == m_playCursor
            ? m_bufferBytes
            : (m_writeOffset + m_bufferBytes - m_playCursor) % m_bufferBytes;
        const SeUInt32 next = (write + m_bufferBytes - play) % m_bufferBytes;
        if (played - m_played + next > ahead)
        {
            m_underrun = true;
            // Writing on at the old offset would land where the device is: start again where it
            // may be written.
            m_writeOffset = write - write % m_blockAlign;
        }
    }
    m_playCursor = play;
    m_writeCursor = write;
    m_played = played;
    return true;
}

SERESULT CSeDeviceRingOutput::FreeBufferCount(SeUInt32& count)
{
    if (!m_opened || !Look())
        return SE_Fail;
    SeUInt32 freeBytes = m_bufferBytes;
    if (m_playCursor != 0 || m_writeCursor != 0)
        freeBytes = (m_playCursor + m_bufferBytes - m_writeOffset) % m_bufferBytes;
    m_framesWritable = freeBytes / m_blockAlign;
    count = m_framesWritable / CSeAudioClock::FrameLength;
    return SE_Success;
}

SERESULT CSeDeviceRingOutput::WriteMix(SeSampleBuffer& mix)
{
    if (!m_opened)
        return SE_Fail;
    if (mix.validFrames == 0)
        return SE_Success;

    // The device is held while the block goes in, and looked at again first: the audio thread
    // may have stalled since it asked for room, and the device played on meanwhile.
    m_ring->Lock();
    if (!Look())
    {
        m_ring->Unlock();
        return SE_Fail;
    }
    const SeUInt32 channels = SeChannelCount(m_channelMask);
    const SeUInt32 bytes = channels * BytesPerChannelBuffer;
    // After a resync the offset need not be buffer-aligned: a block that would pass the ring's end
    // is converted aside and copied in two runs.
    const bool wraps = m_writeOffset + bytes > m_bufferBytes;
    SeInt16 aside[CSeAudioClock::FrameLength * 6];
    SeInt16* out = wraps ? aside : reinterpret_cast<SeInt16*>(m_memory + m_writeOffset);
    SeReal32* in = static_cast<SeReal32*>(mix.data);
    const SeUInt32 frames = CSeAudioClock::FrameLength;
    SeMixConversion::ConvertMix(in, mix.channelMask, out, m_channelMask, frames, m_toInt16);
    if (wraps)
    {
        const SeUInt32 first = m_bufferBytes - m_writeOffset;
        std::memcpy(m_memory + m_writeOffset, aside, first);
        std::memcpy(m_memory, reinterpret_cast<SeUInt8*>(aside) + first, bytes - first);
    }
    m_writeOffset = (m_writeOffset + bytes) % m_bufferBytes;
    m_ring->Unlock();
    return SE_Success;
}

SERESULT CSeDeviceRingOutput::WriteSilence(SeUInt32 frames)
{
    if (!m_opened)
        return SE_Fail;
    if (frames == 0)
        return SE_Success;
    m_ring->Lock();
    if (!Look())
    {
        m_ring->Unlock();
        return SE_Fail;
    }
    SeUInt32 bytes = frames * m_blockAlign;
    while (bytes > 0)
    {
        const SeUInt32 run = bytes < m_bufferBytes - m_writeOffset ? bytes : m_bufferBytes - m_writeOffset;
        std::memset(m_memory + m_writeOffset, 0, run);
        m_writeOffset = (m_writeOffset + run) % m_bufferBytes;
        bytes -= run;
    }
    m_ring->Unlock();
    return SE_Success;
}
} // namespace SE
