#include "RenderedWav.h"

#include "AudioAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

RenderedWav RenderedWav::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RenderedWav wav;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 8 <= bytes.size()) {
            wav.channels = static_cast<unsigned>(bytes[body + 2] | bytes[body + 3] << 8);
            std::memcpy(&wav.sampleRate, bytes.data() + body + 4, 4);
        }
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            const size_t count = std::min<size_t>(size, bytes.size() - body) / 2;
            wav.samples.resize(count);
            if (count > 0) // an empty vector's data may be null, which memcpy may not take
                std::memcpy(wav.samples.data(), bytes.data() + body, count * 2);
            break;
        }
        if (size > bytes.size() - body)
            break;
        at = body + size + (size & 1);
    }
    return wav;
}

size_t RenderedWav::FirstSound(size_t from, int threshold) const
{
    for (size_t f = from; f < Frames(); ++f)
        for (unsigned c = 0; c < channels; ++c)
            if (std::abs(static_cast<int>(At(f, c))) > threshold)
                return f;
    return Frames();
}

int RenderedWav::PeakOf(unsigned channel, size_t from, size_t to) const
{
    int peak = 0;
    for (size_t f = from; f < Frames() && f < to; ++f)
        peak = std::max(peak, std::abs(static_cast<int>(At(f, channel))));
    return peak;
}

std::vector<float> RenderedWav::Channel(unsigned channel, size_t from, size_t count) const
{
    std::vector<float> out;
    for (size_t f = from; f < Frames() && out.size() < count; ++f)
        out.push_back(At(f, channel) / 32768.0f);
    return out;
}

double RenderedWav::Pitch(unsigned channel, size_t from, size_t to) const
{
    std::vector<float> part = Channel(channel, from, to > from ? to - from : 0);
    if (part.size() % 2)
        part.pop_back();
    return part.empty() ? 0.0 : TestSupport::PeakFrequency(part, sampleRate);
}

double RenderedWav::Level(unsigned channel, size_t from, size_t to) const
{
    const std::vector<float> part = Channel(channel, from, to > from ? to - from : 0);
    const bool silent = std::all_of(part.begin(), part.end(), [](float s) { return s == 0.0f; });
    return silent ? -200.0 : TestSupport::RmsDb(part);
}
