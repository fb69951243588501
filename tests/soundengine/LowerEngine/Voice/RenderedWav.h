#pragma once
// The 16-bit samples of a WAV file the file output wrote, interleaved, and helpers to read them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct RenderedWav
{
    unsigned channels = 0;
    std::vector<int16_t> samples;

    // Empty when the file cannot be read or holds no 16-bit data chunk.
    static RenderedWav Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RenderedWav wav;
        for (size_t at = 12; at + 8 <= bytes.size();)
        {
            uint32_t size;
            std::memcpy(&size, bytes.data() + at + 4, 4);
            const size_t body = at + 8;
            if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 4 <= bytes.size())
                wav.channels = static_cast<unsigned>(bytes[body + 2] | bytes[body + 3] << 8);
            if (std::memcmp(bytes.data() + at, "data", 4) == 0)
            {
                const size_t count = std::min<size_t>(size, bytes.size() - body) / 2;
                wav.samples.resize(count);
                std::memcpy(wav.samples.data(), bytes.data() + body, count * 2);
                break;
            }
            at = body + size + (size & 1);
        }
        return wav;
    }

    size_t Frames() const { return channels ? samples.size() / channels : 0; }
    int16_t At(size_t frame, unsigned channel) const { return samples[frame * channels + channel]; }
    // The first frame from which any channel is not silent; Frames() when all is.
    size_t FirstSound(size_t from = 0) const
    {
        for (size_t f = from; f < Frames(); ++f)
            for (unsigned c = 0; c < channels; ++c)
                if (At(f, c) != 0)
                    return f;
        return Frames();
    }
    int PeakOf(unsigned channel, size_t from = 0, size_t to = SIZE_MAX) const
    {
        int peak = 0;
        for (size_t f = from; f < Frames() && f < to; ++f)
            peak = std::max(peak, std::abs(static_cast<int>(At(f, channel))));
        return peak;
    }
    std::vector<float> Channel(unsigned channel, size_t from, size_t count) const
    {
        std::vector<float> out;
        for (size_t f = from; f < Frames() && out.size() < count; ++f)
            out.push_back(At(f, channel) / 32768.0f);
        return out;
    }
};
