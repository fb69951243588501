#pragma once

// Reads Vorbis-packed bits: least significant bit first within each byte, up to 32 at a time,
// never past its limit (reads beyond it give 0 and mark the reader exhausted).

#include "Base/SeTypes.h"

#include <cstring>

namespace SE
{
class SeVorbisBitReader
{
public:
    SeVorbisBitReader(const SeUInt8* data, SeUInt32 bytes) : m_data(data), m_bits(static_cast<SeUInt64>(bytes) * 8) {}

    SeUInt32 Read(SeUInt32 count)
    {
        if (count == 0)
            return 0;
        if (m_position + count > m_bits)
        {
            m_position = m_bits;
            m_exhausted = true;
            return 0;
        }
        const SeUInt32 value = Peek(count);
        m_position += count;
        return value;
    }

    // The next count (at most 32) bits without moving; bits past the end read as 0.
    SeUInt32 Peek(SeUInt32 count) const
    {
        const SeUInt64 byte = m_position >> 3;
        const SeUInt32 shift = static_cast<SeUInt32>(m_position & 7);
        const SeUInt64 mask = (static_cast<SeUInt64>(1) << count) - 1;
        if (byte + 8 <= m_bits >> 3)
        {
            // Eight whole bytes ahead hold the shift and up to 32 bits.
            SeUInt64 word;
            std::memcpy(&word, m_data + byte, 8);
            return static_cast<SeUInt32>((word >> shift) & mask);
        }
        SeUInt64 word = 0;
        for (SeUInt64 at = byte, i = 0; at < m_bits >> 3 && i < 8; ++at, ++i)
            word |= static_cast<SeUInt64>(m_data[at]) << (8 * i);
        return static_cast<SeUInt32>((word >> shift) & mask);
    }

    // Moves on by count bits (marking exhaustion past the end).
    void Skip(SeUInt32 count)
    {
        if (m_position + count > m_bits)
        {
            m_position = m_bits;
            m_exhausted = true;
            return;
        }
        m_position += count;
    }

    bool Exhausted() const { return m_exhausted; }
    SeUInt64 BitsLeft() const { return m_bits - m_position; }

private:
    const SeUInt8* m_data;
    SeUInt64 m_bits;
    SeUInt64 m_position = 0;
    bool m_exhausted = false;
};

// Bits needed to hold value (0 for 0).
inline SeUInt32 SeVorbisIlog(SeUInt32 value)
{
    return value ? 32 - static_cast<SeUInt32>(__builtin_clz(value)) : 0;
}
} // namespace SE
