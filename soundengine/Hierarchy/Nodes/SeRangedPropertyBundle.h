#pragma once

#include "Base/CSeArray.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeBankView;

// Random ranges {min, max} of properties, as 4-byte raw values (f32, or i32 for integers).
class SeRangedPropertyBundle
{
public:
    struct Range
    {
        SeUInt8 id;
        SeUInt32 minRaw;
        SeUInt32 maxRaw;
    };

    // u8 count, count ids, count pairs: replaces what was held. SE_Fail when the bytes run out,
    // SE_InsufficientMemory when the array cannot be had.
    SERESULT ReadFromBank(CSeBankView& view);
    const Range* Find(SeUInt8 id) const;
    SERESULT Set(SeUInt8 id, SeUInt32 minRaw, SeUInt32 maxRaw);
    bool GetFloat(SeUInt8 id, SeReal32& min, SeReal32& max) const;
    // min + rand()/32767 x (max - min), nothing drawn for equal bounds; false without a range.
    bool DrawFloat(SeUInt8 id, SeReal32& offset) const;
    // The same for integer properties, rounded to the nearest step: min + (int)(rand()/32767 x
    // (max - min) + 0.5); false without a range. Wide enough for any two bounds.
    bool DrawInt(SeUInt8 id, SeInt64& offset) const;
    // The same rounded draw for a float property drawn in whole steps (a transition's
    // milliseconds); false without a range.
    bool DrawRounded(SeUInt8 id, SeReal64& offset) const;
    void Term() { m_ranges.Term(); }
    SeUInt32 Count() const { return m_ranges.Length(); }

private:
    CSeArray<Range, 2> m_ranges;
};
} // namespace SE
