#pragma once
// The Vorbis I setup header read into its parts, and written again in the engine's compact form:
// codebooks packed for the built-in library, floors, residues, mappings and modes without type
// fields, audio packets with a one-bit mode and no window flags.
#include <cstdint>
#include <string>
#include <vector>

namespace SE::Tools
{

// Writes bits least significant first, as Vorbis packs them.
class BitWriter
{
public:
    void Write(uint32_t value, unsigned bits);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t BitCount() const { return m_bits; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bits = 0;
};

// Reads bits least significant first; reading past the end sets failed.
class BitReader
{
public:
    BitReader(const uint8_t* data, size_t bytes) : m_data(data), m_bits(bytes * 8) {}
    uint32_t Read(unsigned bits);
    bool Failed() const { return m_failed; }
    size_t Position() const { return m_position; }
    size_t BitsLeft() const { return m_position < m_bits ? m_bits - m_position : 0; }

private:
    const uint8_t* m_data;
    size_t m_bits;
    size_t m_position = 0;
    bool m_failed = false;
};

struct VorbisCodebook
{
    uint32_t dimensions = 0;
    uint32_t entries = 0;
    std::vector<uint8_t> lengths; // 0 = unused entry
    uint32_t lookupType = 0;
    uint32_t minimum = 0, delta = 0; // packed Vorbis floats
    uint32_t valueBits = 0;
    bool sequence = false;
    std::vector<uint32_t> multiplicands;
};

struct VorbisSetupHeader
{
    std::vector<VorbisCodebook> codebooks;
    std::vector<uint8_t> afterCodebooks; // floors .. modes, already in the engine's compact form
    size_t afterCodebookBits = 0;
    std::vector<bool> modeBlockFlags;
    uint32_t modeBits = 0; // ilog(modes - 1) in the original audio packets
};

// Parses a Vorbis I setup packet (type 5) for a stream of channels; empty error means success.
// Refused: floor type 0, lookup type 2, more than 2 modes, codebooks that do not fit the packed
// form.
std::string ParseSetupHeader(const uint8_t* packet, size_t size, unsigned channels, VorbisSetupHeader& setup);

// One codebook in the engine's packed form (what the library stores).
std::vector<uint8_t> PackCodebook(const VorbisCodebook& book);

// The engine's setup packet from the library indexes of the setup's codebooks.
std::vector<uint8_t> PackSetup(const VorbisSetupHeader& setup, const std::vector<uint32_t>& libraryIndexes);

// An audio packet with its type bit, mode number and window flags replaced by a one-bit mode;
// false for a packet that is not audio or names a mode beyond the setup's.
bool RepackAudioPacket(
    const uint8_t* packet, size_t size, const VorbisSetupHeader& setup, std::vector<uint8_t>& out, bool& longBlock);

}
