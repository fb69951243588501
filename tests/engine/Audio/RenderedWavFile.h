#pragma once
// The 16-bit samples of a closed WAV file written by the sound engine's file output, with the
// measurements the audio tests make on them.
#include <cstdint>
#include <string>
#include <vector>

struct RenderedWavFile {
    unsigned channels = 0;
    std::vector<int16_t> samples;

    // Empty when the file holds no 16-bit data.
    static RenderedWavFile Read(const std::string& path);

    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
    // One channel of frames [from, to), scaled to -1..1.
    std::vector<float> Channel(unsigned channel, std::size_t from = 0, std::size_t to = SIZE_MAX) const;
    // The strongest frequency of the channel over [from, to), in Hz at 48 kHz.
    double Pitch(unsigned channel, std::size_t from = 0, std::size_t to = SIZE_MAX) const;
    // RMS level of the channel in dB of full scale; -200 for silence.
    double Level(unsigned channel, std::size_t from = 0, std::size_t to = SIZE_MAX) const;
    // The first frame at or after from whose any channel holds more than threshold; Frames() if none.
    std::size_t FirstSound(std::size_t from = 0, int threshold = 64) const;
};
