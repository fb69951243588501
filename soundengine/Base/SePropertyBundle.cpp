#include "Base/SePropertyBundle.h"

#include "Base/CSeBankView.h"
#include "Memory/SeMemoryMgr.h"

#include <cstring>

namespace SE
{
SePropertyBundle::~SePropertyBundle()
{
    Free();
}

void SePropertyBundle::Free()
{
    if (m_pProps)
        MemoryMgr::Free(g_DefaultPoolId, m_pProps);
    m_pProps = nullptr;
}

SERESULT SePropertyBundle::ReadFromBank(CSeBankView& view)
{
    Free();
    uint8_t count;
    if (!view.U8(count))
        return SE_Fail;
    if (count == 0)
        return SE_Success;
    const uint8_t* ids = view.Take(count);
    const uint8_t* values = view.Take(4u * count);
    if (!ids || !values)
        return SE_Fail;
    const uint32_t valuesOffset = ValuesOffset(count);
    uint8_t* buffer = static_cast<uint8_t*>(MemoryMgr::Malloc(g_DefaultPoolId, valuesOffset + 4u * count));
    if (!buffer)
        return SE_InsufficientMemory;
    std::memset(buffer, 0, valuesOffset);
    buffer[0] = count;
    std::memcpy(buffer + 1, ids, count);
    // Values are little-endian in banks and in memory alike.
    std::memcpy(buffer + valuesOffset, values, 4u * count);
    m_pProps = buffer;
    return SE_Success;
}

SERESULT SePropertyBundle::SetRaw(uint8_t id, uint32_t value)
{
    const uint32_t count = Count();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (IdAt(i) == id)
        {
            std::memcpy(m_pProps + ValuesOffset(count) + 4 * i, &value, sizeof(value));
            return SE_Success;
        }
    }
    if (count == 255)
        return SE_InsufficientMemory;
    const uint32_t grownOffset = ValuesOffset(count + 1);
    auto* grown = static_cast<uint8_t*>(MemoryMgr::Malloc(g_DefaultPoolId, grownOffset + 4u * (count + 1)));
    if (!grown)
        return SE_InsufficientMemory;
    std::memset(grown, 0, grownOffset);
    grown[0] = static_cast<uint8_t>(count + 1);
    if (count != 0)
    {
        std::memcpy(grown + 1, m_pProps + 1, count);
        std::memcpy(grown + grownOffset, m_pProps + ValuesOffset(count), 4u * count);
    }
    grown[1 + count] = id;
    std::memcpy(grown + grownOffset + 4u * count, &value, sizeof(value));
    Free();
    m_pProps = grown;
    return SE_Success;
}

bool SePropertyBundle::FindRaw(uint8_t id, uint32_t& value) const
{
    for (uint32_t i = 0; i < Count(); ++i)
    {
        if (IdAt(i) == id)
        {
            value = RawValueAt(i);
            return true;
        }
    }
    return false;
}

bool SePropertyBundle::GetFloat(uint8_t id, float& value) const
{
    uint32_t raw;
    if (!FindRaw(id, raw))
        return false;
    std::memcpy(&value, &raw, sizeof(value));
    return true;
}

bool SePropertyBundle::GetInt(uint8_t id, int32_t& value) const
{
    uint32_t raw;
    if (!FindRaw(id, raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}
} // namespace SE
