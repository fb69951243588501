#pragma once

#include "LowerEngine/Output/CSeAudioOutput.h"

namespace SE
{
// Plays nothing: asks for frames at the pace of the system clock so that the engine runs on
// while no device works.
class CSeNullOutput : public CSeAudioOutput
{
public:
    // The millisecond clock it paces itself by: the system's, or a test's own.
    using TickSource = SeUInt32 (*)();

    explicit CSeNullOutput(SeUInt32 sampleRate, TickSource ticks = nullptr);

    SERESULT Init() override { return SE_Success; }
    SERESULT Start() override { return SE_Success; }
    void Stop() override {}
    SERESULT FreeBufferCount(SeUInt32& count) override;
    SERESULT WriteMix(SeSampleBuffer&) override { return SE_Success; }
    SERESULT WriteSilence(SeUInt32) override { return SE_Success; }

    SeUInt32 MsPerBuffer() const { return m_msPerBuffer; }

private:
    TickSource m_ticks;
    SeUInt32 m_lastTick;
    SeUInt32 m_msPerBuffer;
    SeUInt16 m_blockAlign = 4;
};
} // namespace SE
