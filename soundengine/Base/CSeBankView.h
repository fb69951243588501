#pragma once
// A bounded little-endian view over bytes of a bank. A read past the end fails, leaves the output
// untouched, and marks the view as overrun so that a whole parse can be checked once at its end.
#include "Base/SeTypes.h"

#include <cstring>

namespace SE
{
class CSeBankView
{
public:
    CSeBankView(const void* data, uint64_t size)
        : m_cursor(static_cast<const uint8_t*>(data)), m_remaining(data ? size : 0)
    {
    }

    bool U8(uint8_t& out) { return Copy(&out, 1); }
    bool U16(uint16_t& out) { return Little(out); }
    bool U32(uint32_t& out) { return Little(out); }
    bool F32(float& out)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&out, &bits, 4);
        return true;
    }
    bool F64(double& out)
    {
        uint64_t bits;
        if (!Little(bits))
            return false;
        std::memcpy(&out, &bits, 8);
        return true;
    }

    // The next size bytes where they lie, or null when fewer remain.
    const uint8_t* Take(uint64_t size)
    {
        if (!Has(size))
            return nullptr;
        const uint8_t* first = m_cursor;
        m_cursor += size;
        m_remaining -= size;
        return first;
    }
    bool Skip(uint64_t size) { return Take(size) != nullptr || size == 0; }

    bool Has(uint64_t size)
    {
        if (m_overrun || size > m_remaining)
        {
            m_overrun = true;
            return false;
        }
        return true;
    }

    uint64_t Remaining() const { return m_remaining; }
    const uint8_t* Cursor() const { return m_cursor; }
    bool Overrun() const { return m_overrun; }

private:
    bool Copy(void* out, uint64_t size)
    {
        const uint8_t* bytes = Take(size);
        if (!bytes)
            return false;
        std::memcpy(out, bytes, size);
        return true;
    }
    template <class T>
    bool Little(T& out)
    {
        const uint8_t* bytes = Take(sizeof(T));
        if (!bytes)
            return false;
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
        out = value;
        return true;
    }

    const uint8_t* m_cursor;
    uint64_t m_remaining;
    bool m_overrun = false;
};
} // namespace SE
