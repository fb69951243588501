#pragma once

// A looping ring of 16-bit frames that a device plays, with a play cursor and a write cursor
// one device period ahead of it: what the output needs of the platform's audio device.

#include "Base/SeTypes.h"

namespace SE
{
class ISeAudioRing
{
public:
    virtual ~ISeAudioRing() = default;

    // Channels the default device's speakers have; 0 when unknown.
    virtual SeUInt32 SpeakerChannels() = 0;
    // Opens the device paused at rate with channels of 16-bit samples, playing memory (bytes
    // long, zeroed by the caller) in a loop; SE_Fail when the device refuses that format.
    virtual SERESULT Open(SeUInt32 rate, SeUInt32 channels, SeUInt8* memory, SeUInt32 bytes) = 0;
    virtual SERESULT Play() = 0;
    virtual void Close() = 0;
    // False once the device is gone or has stopped on its own. played counts every byte played
    // since the open, whole laps of the ring included, which the cursors alone cannot show.
    virtual bool GetCurrentPosition(SeUInt32& play, SeUInt32& write, SeUInt64& played) = 0;
    // Holds the device still until Unlock: meanwhile it neither plays nor clears a frame, so that
    // the frames written in between are whole when it comes to them.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};
} // namespace SE
