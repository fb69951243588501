#pragma once
// The tone the playing tests listen for: mono 16-bit PCM at 48 kHz on the centre speaker, one
// second of a sine at half of full scale.
#include "RenderedWav.h"
#include "WavWriter.h"

#include <cstdint>
#include <vector>

inline SE::Tools::WavDescription ToneDescription(double frequency = 1000.0)
{
    SE::Tools::WavDescription wav;
    wav.channels = 1;
    wav.channelMask = 4;
    wav.sampleRate = 48000;
    wav.data = SineMedia(frequency, 48000, 48000, 0.5);
    return wav;
}

inline std::vector<uint8_t> ToneWav(double frequency = 1000.0)
{
    return SE::Tools::WriteWav(ToneDescription(frequency));
}
