#pragma once

#include <xmmintrin.h>

namespace SE
{
// Switches the processor's flush-to-zero bit (MXCSR bit 15) on for a scope and puts back the
// bit as it was; the other control bits are left alone.
class CSeFlushToZeroScope
{
public:
    CSeFlushToZeroScope() : m_previous(_mm_getcsr() & FlushBit) { _mm_setcsr(_mm_getcsr() | FlushBit); }
    ~CSeFlushToZeroScope() { _mm_setcsr((_mm_getcsr() & ~FlushBit) | m_previous); }
    CSeFlushToZeroScope(const CSeFlushToZeroScope&) = delete;
    CSeFlushToZeroScope& operator=(const CSeFlushToZeroScope&) = delete;

    static constexpr unsigned FlushBit = 0x8000;

private:
    unsigned m_previous;
};
} // namespace SE
