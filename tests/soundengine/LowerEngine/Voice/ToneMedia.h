#pragma once
// The tone the playing tests listen for: the tone bank's media, one second of a sine at half of
// full scale, mono 16-bit PCM at 48 kHz on the centre speaker.
#include "RenderedWav.h"
#include "ToneBank.h"
#include "WavWriter.h"

#include <cstdint>
#include <vector>

using SE::Tools::SineMedia;
using SE::Tools::ToneDescription;

inline std::vector<uint8_t> ToneWav(double frequency = 1000.0)
{
    return SE::Tools::WriteWav(ToneDescription(frequency));
}
