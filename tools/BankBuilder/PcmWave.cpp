#include "PcmWave.h"

#include <cstring>

namespace Content {

namespace {

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}

std::string ReadPcmWave(const std::vector<uint8_t>& bytes, PcmWave& wave)
{
    wave = {};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = U32(chunk + 4);
        if (size > bytes.size() - pos - 8)
            return "a chunk runs past the end of the file";
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return "the format chunk is too short";
            const uint16_t tag = U16(body);
            wave.channels = U16(body + 2);
            wave.sampleRate = U32(body + 4);
            const uint16_t bits = U16(body + 14);
            if ((tag != 1 && tag != 0xFFFE) || bits != 16)
                return "only 16-bit PCM is read";
            if (wave.channels < 1 || wave.channels > 2 || wave.sampleRate < 8000 || wave.sampleRate > 192000)
                return "one or two channels at 8 to 192 kHz are read";
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return "the samples come before their format";
            const size_t frameBytes = 2u * wave.channels;
            wave.data.assign(body, body + (size / frameBytes) * frameBytes);
            return wave.data.empty() ? "there are no samples" : "";
        }
        pos += 8 + size + (size & 1);
    }
    return "there is no data chunk";
}

}
