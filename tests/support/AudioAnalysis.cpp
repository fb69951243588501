#include "AudioAnalysis.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TestSupport {

std::vector<double> MagnitudeSpectrum(const std::vector<float>& samples)
{
    const int n = static_cast<int>(samples.size() & ~size_t{1});
    kiss_fftr_cfg config = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    std::vector<kiss_fft_scalar> windowed(n);
    for (int i = 0; i < n; ++i)
        windowed[i] = samples[i] * static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
    std::vector<kiss_fft_cpx> bins(n / 2 + 1);
    kiss_fftr(config, windowed.data(), bins.data());
    kiss_fftr_free(config);
    std::vector<double> magnitudes(bins.size());
    for (size_t k = 0; k < bins.size(); ++k)
        magnitudes[k] = std::hypot(bins[k].r, bins[k].i);
    return magnitudes;
}

double PeakFrequency(const std::vector<float>& samples, double sampleRate)
{
    const std::vector<double> magnitudes = MagnitudeSpectrum(samples);
    size_t peak = 1;
    for (size_t k = 1; k + 1 < magnitudes.size(); ++k)
        if (magnitudes[k] > magnitudes[peak])
            peak = k;
    const double a = std::log(magnitudes[peak - 1] + 1e-30);
    const double b = std::log(magnitudes[peak] + 1e-30);
    const double c = std::log(magnitudes[peak + 1] + 1e-30);
    const double offset = 0.5 * (a - c) / (a - 2 * b + c);
    const size_t n = samples.size() & ~size_t{1};
    return (static_cast<double>(peak) + offset) * sampleRate / static_cast<double>(n);
}

double TonePower(const std::vector<float>& samples, size_t at, size_t length, double frequency, double sampleRate)
{
    if (length < 2 || at + length > samples.size())
        return 0.0;
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < length; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length - 1));
        const double s0 = hann * samples[at + i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

double ToneLevelDb(double power, size_t length)
{
    // The Hann window halves the amplitude the sum gathers over length samples.
    const double amplitude = 2.0 * std::sqrt(std::max(power, 0.0)) / (static_cast<double>(length) / 2.0);
    return 20.0 * std::log10(amplitude / std::numbers::sqrt2 + 1e-9);
}

double RmsDb(const std::vector<float>& samples)
{
    double sum = 0;
    for (float x : samples)
        sum += static_cast<double>(x) * x;
    return 10 * std::log10(sum / static_cast<double>(samples.size()) + 1e-300);
}

std::vector<float> Sine(double frequency, double sampleRate, size_t count, float amplitude)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = amplitude
            * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate));
    return samples;
}

std::vector<float> Channel(const std::vector<int16_t>& interleaved, unsigned channels, unsigned channel)
{
    std::vector<float> samples;
    samples.reserve(interleaved.size() / channels);
    for (size_t i = channel; i < interleaved.size(); i += channels)
        samples.push_back(interleaved[i] / 32768.0f);
    return samples;
}

}
