// The Vorbis bit reader against a bit-by-bit reading of the same bytes: reads and peeks of every
// width from 1 to 32 at every bit offset, through the whole-word middle of a packet and its last
// bytes, and the zeros and exhaustion past its end.
#include "LowerEngine/Vorbis/SeVorbisBitReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace SE;

namespace
{
// Bit i of the packet, least significant first within each byte; 0 past the end.
uint32_t Bit(const std::vector<uint8_t>& bytes, uint64_t i)
{
    return i < bytes.size() * 8 ? (bytes[i >> 3] >> (i & 7)) & 1 : 0;
}

uint32_t Expected(const std::vector<uint8_t>& bytes, uint64_t at, uint32_t count)
{
    uint32_t value = 0;
    for (uint32_t b = 0; b < count; ++b)
        value |= Bit(bytes, at + b) << b;
    return value;
}

TEST(VorbisBitReaderTest, ReadsAndPeeksMatchTheBitsAtEveryWidthAndOffset)
{
    std::mt19937 random(11);
    // Packets shorter than a word, about one word, and longer, so that reads meet their ends.
    for (const size_t size : {1u, 5u, 8u, 9u, 23u})
    {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        for (uint32_t start = 0; start < 8; ++start)
            for (uint32_t width = 1; width <= 32; ++width)
            {
                SeVorbisBitReader reader(bytes.data(), static_cast<SeUInt32>(size));
                reader.Skip(start);
                uint64_t at = start;
                const uint64_t bits = size * 8;
                while (at + width <= bits)
                {
                    ASSERT_EQ(reader.Peek(width), Expected(bytes, at, width))
                        << size << " bytes, bit " << at << ", width " << width;
                    ASSERT_EQ(reader.Read(width), Expected(bytes, at, width))
                        << size << " bytes, bit " << at << ", width " << width;
                    at += width;
                }
                EXPECT_FALSE(reader.Exhausted()) << size << " bytes, width " << width;
                EXPECT_EQ(reader.BitsLeft(), bits - at);
                // What is left reads as itself with zeros after it; reading past the end gives 0.
                EXPECT_EQ(reader.Peek(32), Expected(bytes, at, 32)) << size << " bytes, width " << width;
                EXPECT_EQ(reader.Read(width), 0u);
                EXPECT_TRUE(reader.Exhausted());
                EXPECT_EQ(reader.BitsLeft(), 0u);
            }
    }
}
} // namespace
