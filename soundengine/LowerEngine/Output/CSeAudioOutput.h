#pragma once

// What every audio output offers the lower engine's frame: its pace, and a place for the mix.

#include "Base/SeTypes.h"

namespace SE
{
struct SeSampleBuffer;

class CSeAudioOutput
{
public:
    virtual ~CSeAudioOutput() = default;

    virtual SERESULT Init() = 0;
    virtual SERESULT Start() = 0;
    virtual void Stop() = 0;
    virtual SeUInt32 WaitTimeMs() const;
    virtual bool HasUnderrun() const { return false; }
    virtual void ClearUnderrun() {}
    // Whole 1024-frame buffers that may be written now.
    virtual SERESULT FreeBufferCount(SeUInt32& count) = 0;
    // One frame of the interleaved final mix (a fold-down may work in the mix itself).
    virtual SERESULT WriteMix(SeSampleBuffer& mix) = 0;
    virtual SERESULT WriteSilence(SeUInt32 frames) = 0;
    // The platform device behind the output, or null.
    virtual void* DeviceInterface() const { return nullptr; }

    SeUInt32 ChannelMask() const { return m_channelMask; }
    bool IsReady() const { return m_ready; }

protected:
    SeUInt32 m_channelMask = 3;
    bool m_ready = false;
};
} // namespace SE
