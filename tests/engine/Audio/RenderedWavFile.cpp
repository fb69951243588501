#include "RenderedWavFile.h"

#include "AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

RenderedWavFile RenderedWavFile::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RenderedWavFile wav;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const std::size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 4 <= bytes.size())
            wav.channels = static_cast<unsigned>(bytes[body + 2] | bytes[body + 3] << 8);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            const std::size_t count = std::min<std::size_t>(size, bytes.size() - body) / 2;
            wav.samples.resize(count);
            std::memcpy(wav.samples.data(), bytes.data() + body, count * 2);
            break;
        }
        at = body + size + (size & 1);
    }
    return wav;
}

std::vector<float> RenderedWavFile::Channel(unsigned channel, std::size_t from, std::size_t to) const
{
    std::vector<float> out;
    for (std::size_t f = from; f < Frames() && f < to; ++f)
        out.push_back(samples[f * channels + channel] / 32768.0f);
    return out;
}

double RenderedWavFile::Pitch(unsigned channel, std::size_t from, std::size_t to) const
{
    std::vector<float> part = Channel(channel, from, to);
    if (part.size() % 2)
        part.pop_back();
    return part.empty() ? 0.0 : TestSupport::PeakFrequency(part, 48000.0);
}

double RenderedWavFile::Level(unsigned channel, std::size_t from, std::size_t to) const
{
    const std::vector<float> part = Channel(channel, from, to);
    bool silent = std::all_of(part.begin(), part.end(), [](float s) { return s == 0.0f; });
    return silent ? -200.0 : TestSupport::RmsDb(part);
}

std::size_t RenderedWavFile::FirstSound(std::size_t from, int threshold) const
{
    for (std::size_t f = from; f < Frames(); ++f)
        for (unsigned c = 0; c < channels; ++c)
            if (std::abs(static_cast<int>(samples[f * channels + c])) > threshold)
                return f;
    return Frames();
}
