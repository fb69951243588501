#include "LowerEngine/Output/CSeNullOutput.h"

#include "LowerEngine/LEngine.h"
#include "Platform/SeClock.h"

namespace SE
{
CSeNullOutput::CSeNullOutput(SeUInt32 sampleRate, TickSource ticks)
    : m_ticks(ticks ? ticks : &Clock::TickCount), m_lastTick(m_ticks()),
      m_msPerBuffer(static_cast<SeUInt32>(1000.0 / (static_cast<double>(sampleRate) / CSeAudioClock::FrameLength)))
{
    m_channelMask = 3;
    m_ready = true;
}

SERESULT CSeNullOutput::FreeBufferCount(SeUInt32& count)
{
    const SeUInt32 now = m_ticks();
    // A wrapped counter serves one buffer; the remainder of a count is not carried over.
    if (now < m_lastTick)
        count = 1;
    else
        count = (now - m_lastTick) / m_msPerBuffer;
    if (count != 0)
        m_lastTick = now;
    return SE_Success;
}
} // namespace SE
