#pragma once

// The real output: one looping ring of 16-bit stereo or 5.1 frames that the platform device
// plays; its free space tells the audio thread how many frames to render.

#include "Platform/SePlatformInitSettings.h"
#include "LowerEngine/Output/CSeAudioOutput.h"
#include "LowerEngine/Output/SeMixConversion.h"

namespace SE
{
class ISeAudioRing;

class CSeDeviceRingOutput : public CSeAudioOutput
{
public:
    // The ring is the output's own when ownsRing is set (freed to the lower-engine pool).
    CSeDeviceRingOutput(ISeAudioRing* ring, bool ownsRing);
    ~CSeDeviceRingOutput() override;

    // Chooses the channel mask and a format the device accepts (5.1 falls back to stereo).
    SERESULT Open(const SePlatformInitSettings& settings, SeUInt32 sampleRate);

    SERESULT Init() override;
    SERESULT Start() override;
    void Stop() override;
    bool HasUnderrun() const override { return m_underrun; }
    void ClearUnderrun() override { m_underrun = false; }
    SERESULT FreeBufferCount(SeUInt32& count) override;
    SERESULT WriteMix(SeSampleBuffer& mix) override;
    SERESULT WriteSilence(SeUInt32 frames) override;
    void* DeviceInterface() const override { return m_ring; }

    SeUInt32 BufferBytes() const { return m_bufferBytes; }
    SeUInt32 WriteOffset() const { return m_writeOffset; }

private:
    SERESULT SetFormat(const SePlatformInitSettings& settings, SeUInt32 sampleRate);
    void FreeRing();
    // Reads the device's cursors; when the device is taking or has passed frames not yet
    // written, notes an underrun and moves the write offset to where it may be written.
    bool Look();

    ISeAudioRing* m_ring;
    bool m_ownsRing;
    SeUInt8* m_memory = nullptr;
    SeUInt32 m_bufferBytes = 0;
    SeUInt32 m_writeOffset = 0;
    SeUInt32 m_framesWritable = 0;
    SeUInt32 m_playCursor = 0;
    SeUInt32 m_writeCursor = 0;
    SeUInt64 m_played = 0; // bytes the device had played at the last look
    SeUInt16 m_blockAlign = 4;
    bool m_underrun = false;
    bool m_opened = false;
    SeMixConversion::ToInt16Kernel m_toInt16;
};
} // namespace SE
