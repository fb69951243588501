#pragma once

// Reads Vorbis-packed bits: least significant bit first within each byte, up to 32 at a time,
// never past its limit (reads beyond it give 0 and mark the reader exhausted).

#include "Base/SeTypes.h"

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
        SeUInt64 value = 0;
        SeUInt32 got = 0;
        while (got < count)
        {
            const SeUInt64 byte = m_position >> 3;
            const SeUInt32 shift = static_cast<SeUInt32>(m_position & 7);
            const SeUInt32 take = (8 - shift) < (count - got) ? (8 - shift) : (count - got);
            value |= static_cast<SeUInt64>((m_data[byte] >> shift) & ((1u << take) - 1)) << got;
            got += take;
            m_position += take;
        }
        return static_cast<SeUInt32>(value);
    }

    // The next count (at most 24) bits without moving; bits past the end read as 0.
    SeUInt32 Peek(SeUInt32 count) const
    {
        SeUInt32 value = 0;
        for (SeUInt32 got = 0; got < count;)
        {
            const SeUInt64 at = m_position + got;
            if (at >= m_bits)
                break;
            const SeUInt32 shift = static_cast<SeUInt32>(at & 7);
            const SeUInt32 take = (8 - shift) < (count - got) ? (8 - shift) : (count - got);
            value |= ((m_data[at >> 3] >> shift) & ((1u << take) - 1)) << got;
            got += take;
        }
        return value;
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
