#pragma once
// Appends little-endian fields to a growing byte vector; the writers build every file with it.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace SE::Tools
{

class ByteWriter
{
public:
    ByteWriter& U8(uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    ByteWriter& U16(uint16_t value) { return Little(value, 2); }
    ByteWriter& U32(uint32_t value) { return Little(value, 4); }
    ByteWriter& U64(uint64_t value) { return Little(value, 8); }
    ByteWriter& F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    ByteWriter& F64(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return U64(bits);
    }
    ByteWriter& Bytes(const void* data, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), first, first + size);
        return *this;
    }
    ByteWriter& Bytes(const std::vector<uint8_t>& bytes) { return Bytes(bytes.data(), bytes.size()); }
    ByteWriter& Text(std::string_view text) { return Bytes(text.data(), text.size()); }
    // Zero bytes up to the next multiple of the alignment.
    ByteWriter& PadTo(size_t alignment)
    {
        while (m_bytes.size() % alignment != 0)
            m_bytes.push_back(0);
        return *this;
    }

    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Get() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    ByteWriter& Little(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

}
