#include "Hierarchy/Nodes/SeRangedPropertyBundle.h"

#include "Base/CSeBankView.h"
#include "Platform/SeRandom.h"

#include <cmath>
#include <cstring>

namespace SE
{
namespace
{
SeReal32 AsFloat(SeUInt32 raw)
{
    SeReal32 value;
    std::memcpy(&value, &raw, sizeof(value));
    return value;
}

// min + the integer part of (rand()/32767 x (max - min) + 0.5); nothing drawn for equal bounds.
SeReal64 RoundedDraw(SeReal64 min, SeReal64 max)
{
    if (max == min)
        return min;
    return min + std::trunc(static_cast<SeReal64>(Rand()) / SE_RAND_MAX * (max - min) + 0.5);
}
} // namespace

SERESULT SeRangedPropertyBundle::ReadFromBank(CSeBankView& view)
{
    m_ranges.RemoveAll();
    SeUInt8 count;
    if (!view.U8(count))
        return SE_Fail;
    // The whole list is checked before anything is sized by its count.
    if (!view.Has(9u * count))
        return SE_Fail;
    const SeUInt8* ids = view.Take(count);
    if (count != 0 && !m_ranges.Reserve(count))
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeUInt32 minRaw = 0, maxRaw = 0;
        view.U32(minRaw);
        view.U32(maxRaw);
        if (Set(ids[i], minRaw, maxRaw) != SE_Success)
            return SE_InsufficientMemory;
    }
    return SE_Success;
}

const SeRangedPropertyBundle::Range* SeRangedPropertyBundle::Find(SeUInt8 id) const
{
    for (const Range& range : m_ranges)
        if (range.id == id)
            return &range;
    return nullptr;
}

SERESULT SeRangedPropertyBundle::Set(SeUInt8 id, SeUInt32 minRaw, SeUInt32 maxRaw)
{
    for (Range& range : m_ranges)
    {
        if (range.id == id)
        {
            range.minRaw = minRaw;
            range.maxRaw = maxRaw;
            return SE_Success;
        }
    }
    return m_ranges.AddLast(Range{id, minRaw, maxRaw}) ? SE_Success : SE_InsufficientMemory;
}

bool SeRangedPropertyBundle::GetFloat(SeUInt8 id, SeReal32& min, SeReal32& max) const
{
    const Range* range = Find(id);
    if (!range)
        return false;
    min = AsFloat(range->minRaw);
    max = AsFloat(range->maxRaw);
    return true;
}

bool SeRangedPropertyBundle::DrawFloat(SeUInt8 id, SeReal32& offset) const
{
    SeReal32 min, max;
    if (!GetFloat(id, min, max))
        return false;
    offset = min;
    if (max != min)
        offset += static_cast<SeReal32>(Rand()) * (1.0f / SE_RAND_MAX) * (max - min);
    return true;
}

bool SeRangedPropertyBundle::DrawInt(SeUInt8 id, SeInt64& offset) const
{
    const Range* range = Find(id);
    if (!range)
        return false;
    offset =
        static_cast<SeInt64>(RoundedDraw(static_cast<SeInt32>(range->minRaw), static_cast<SeInt32>(range->maxRaw)));
    return true;
}

bool SeRangedPropertyBundle::DrawRounded(SeUInt8 id, SeReal64& offset) const
{
    SeReal32 min, max;
    if (!GetFloat(id, min, max))
        return false;
    offset = RoundedDraw(min, max);
    return true;
}
} // namespace SE
