#pragma once

#include "Base/SeTypes.h"

#include <cstring>

namespace SE
{
class CSeBankView;

// Property values keyed by 8-bit property id, in one default-pool buffer:
// {u8 count, count ids, padding to a multiple of 4, count 4-byte values}. Empty holds no buffer.
class SePropertyBundle
{
public:
    SePropertyBundle() = default;
    ~SePropertyBundle();
    SePropertyBundle(const SePropertyBundle&) = delete;
    SePropertyBundle& operator=(const SePropertyBundle&) = delete;

    // Reads {u8 count, count ids, count 4-byte values} as banks store them, replacing what was
    // held: SE_InsufficientMemory when the buffer cannot be had, SE_Fail when the bytes run out.
    SERESULT ReadFromBank(CSeBankView& view);

    void Free();

    uint32_t Count() const { return m_pProps ? m_pProps[0] : 0; }
    uint8_t IdAt(uint32_t index) const { return m_pProps[1 + index]; }
    uint32_t RawValueAt(uint32_t index) const
    {
        uint32_t value;
        std::memcpy(&value, m_pProps + ValuesOffset(m_pProps[0]) + 4 * index, sizeof(value));
        return value;
    }

    // The 4-byte value of a property id, as stored (f32, or i32 for integer properties).
    bool FindRaw(uint8_t id, uint32_t& value) const;
    bool GetFloat(uint8_t id, float& value) const;
    bool GetInt(uint8_t id, int32_t& value) const;
    // Sets the value of an id, adding the id when absent: SE_Success, or SE_InsufficientMemory when
    // the buffer cannot grow.
    SERESULT SetRaw(uint8_t id, uint32_t value);

    static uint32_t ValuesOffset(uint32_t count) { return (1 + count + 3) & ~3u; }

private:
    uint8_t* m_pProps = nullptr;
};
} // namespace SE
