#include "LowerEngine/Effects/CSeTimeStretchParams.h"

#include <cmath>
#include <cstring>
#include <new>

namespace SE
{
namespace
{
SeReal32 Float(const void* at)
{
    SeReal32 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

SeReal32 Linear(SeReal32 db)
{
    if (!(db == db))
        db = 0.0f;
    return std::pow(10.0f, (db > 96.0f ? 96.0f : db) * 0.05f);
}
} // namespace

ISePluginParam* CSeTimeStretchParams::Create(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(CSeTimeStretchParams));
    return memory ? new (memory) CSeTimeStretchParams : nullptr;
}

SERESULT CSeTimeStretchParams::SetParameter(SePluginParamID id, const void* value, SeUInt32 size)
{
    if (!value)
        return SE_InvalidParameter;
    if (size < sizeof(SeReal32))
        return SE_InvalidParameter;
    const SeReal32 x = Float(value);
    switch (id)
    {
    case SeTimeStretch_WindowSize:
        m_values.windowSize = x >= 0.0f && x < 65536.0f ? static_cast<SeUInt32>(x) : 0;
        break;
    case SeTimeStretch_Stretch:
        m_values.stretch = x;
        break;
    case SeTimeStretch_OutputGain:
        m_values.outputGain = Linear(x);
        break;
    case SeTimeStretch_RandomRange:
        m_values.randomRange = x == x ? x : 0.0f;
        break;
    default:
        break;
    }
    return SE_Success;
}

ISePluginParam* CSeTimeStretchParams::Duplicate(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(CSeTimeStretchParams));
    return memory ? new (memory) CSeTimeStretchParams(*this) : nullptr;
}

SERESULT CSeTimeStretchParams::Init(ISePluginMemAlloc*, const void* block, SeUInt32 size)
{
    return size == 0 ? SE_Success : SetParameterBlock(block, size);
}

SERESULT CSeTimeStretchParams::Term(ISePluginMemAlloc* allocator)
{
    this->~CSeTimeStretchParams();
    allocator->Free(this);
    return SE_Success;
}

SERESULT CSeTimeStretchParams::SetParameterBlock(const void* block, SeUInt32 size)
{
    if (!block || size < SE_TIME_STRETCH_BLOCK_SIZE)
    {
        m_values = SeTimeStretchValues{};
        return SE_InvalidParameter;
    }
    const SeUInt8* at = static_cast<const SeUInt8*>(block);
    std::memcpy(&m_values.windowSize, at, sizeof(SeUInt32));
    m_values.stretch = Float(at + 4);
    m_values.randomRange = Float(at + 8);
    if (!(m_values.randomRange == m_values.randomRange))
        m_values.randomRange = 0.0f;
    m_values.outputGain = Linear(Float(at + 12));
    return SE_Success;
}
} // namespace SE
