#pragma once
// Measurements of rendered audio for the sound tests: spectra through KISS FFT, levels, tones.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TestSupport {

// Magnitudes of the real FFT of samples (even count) under a Hann window, bins 0..N/2.
std::vector<double> MagnitudeSpectrum(const std::vector<float>& samples);

// Frequency of the strongest bin, refined by a parabola through the log magnitudes around it.
double PeakFrequency(const std::vector<float>& samples, double sampleRate);

// The power at frequency over [at, at + length) of samples (Goertzel, Hann-weighted); 0 where the
// span runs past the samples' end.
double TonePower(const std::vector<float>& samples, size_t at, size_t length, double frequency, double sampleRate);

// The level (RMS, dB of full scale) of a sine whose TonePower over length samples is power (or the
// mean of such powers over windows of that length).
double ToneLevelDb(double power, size_t length);

// Root mean square in dB relative to a full-scale value of 1.0.
double RmsDb(const std::vector<float>& samples);

// A sine of amplitude at frequency, starting at phase 0.
std::vector<float> Sine(double frequency, double sampleRate, size_t count, float amplitude = 1.0f);

// One channel of interleaved 16-bit samples, scaled to -1..1.
std::vector<float> Channel(const std::vector<int16_t>& interleaved, unsigned channels, unsigned channel);

}
