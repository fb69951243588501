#pragma once
// Splits the browser's debugging pipe into its messages: each one JSON text ended by a NUL byte.
// A message longer than the bound marks the stream broken, so a runaway child cannot make us buffer
// without end.
#include <cstddef>
#include <string>
#include <vector>

namespace Orlavane {

class PipeFrames {
public:
    // Large enough for a full-HD screenshot in base64 with room to spare.
    static constexpr std::size_t DefaultMaxFrame = 64u << 20;

    explicit PipeFrames(std::size_t maxFrame = DefaultMaxFrame) : m_maxFrame(maxFrame) {}

    // Appends bytes and moves every completed message to frames. False once the stream is broken;
    // later calls then add nothing.
    bool Feed(const char* bytes, std::size_t count, std::vector<std::string>& frames);

    bool IsBroken() const { return m_broken; }
    // Bytes of the message still being received.
    std::size_t Pending() const { return m_partial.size(); }

private:
    std::string m_partial;
    std::size_t m_maxFrame;
    bool m_broken = false;
};

}
