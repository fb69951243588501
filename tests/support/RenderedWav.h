#pragma once
// The 16-bit samples of a WAV file the sound engine's file output or SeRender wrote, interleaved,
// with the measurements the audio tests make on them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RenderedWav {
    unsigned channels = 0;
    unsigned sampleRate = 0;
    std::vector<int16_t> samples;

    // Empty when the file cannot be read or holds no 16-bit data chunk.
    static RenderedWav Read(const std::string& path);

    size_t Frames() const { return channels ? samples.size() / channels : 0; }
    int16_t At(size_t frame, unsigned channel) const { return samples[frame * channels + channel]; }
    // The first frame at or after from whose any channel holds more than threshold in magnitude;
    // Frames() when none does.
    size_t FirstSound(size_t from = 0, int threshold = 0) const;
    // The largest magnitude of the channel over frames [from, to).
    int PeakOf(unsigned channel, size_t from = 0, size_t to = SIZE_MAX) const;
    // Up to count frames of the channel from frame from, scaled to -1..1.
    std::vector<float> Channel(unsigned channel, size_t from = 0, size_t count = SIZE_MAX) const;
    // The strongest frequency of the channel over frames [from, to), in Hz.
    double Pitch(unsigned channel, size_t from = 0, size_t to = SIZE_MAX) const;
    // RMS level of the channel over frames [from, to) in dB of full scale; -200 for silence.
    double Level(unsigned channel, size_t from = 0, size_t to = SIZE_MAX) const;
};
