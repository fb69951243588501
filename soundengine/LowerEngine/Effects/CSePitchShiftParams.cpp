#include "LowerEngine/Effects/CSePitchShiftParams.h"

#include <cmath>
#include <cstring>
#include <new>

namespace SE
{
namespace
{
SeReal32 Linear(SeReal32 db)
{
    return std::pow(10.0f, db * 0.05f);
}

SeReal32 Ratio(SeReal32 cents)
{
    return std::pow(2.0f, cents / 1200.0f);
}

// A value outside its range (or not a number) is brought back into it.
SeReal32 Within(SeReal32 value, SeReal32 low, SeReal32 high, SeReal32 otherwise)
{
    if (!(value == value))
        return otherwise;
    return value < low ? low : (value > high ? high : value);
}

SeReal32 ReadF32(const SeUInt8* at)
{
    SeReal32 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

SeUInt32 ReadU32(const SeUInt8* at)
{
    SeUInt32 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

constexpr SeReal32 Huge = 3.0e38f;
} // namespace

ISePluginParam* CSePitchShiftParams::Create(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(CSePitchShiftParams));
    return memory ? new (memory) CSePitchShiftParams : nullptr;
}

SERESULT CSePitchShiftParams::SetParameter(SePluginParamID id, const void* value, SeUInt32 size)
{
    if (!value)
        return SE_InvalidParameter;
    if (id > SePitchShift_FilterQ)
        return SE_Success;
    // Run-time values come as floats; a 4-byte integer is taken as it is for the integer ones.
    SeReal32 x = 0.0f;
    if (size >= sizeof(SeReal32))
        std::memcpy(&x, value, sizeof(x));
    else
        x = static_cast<SeReal32>(*static_cast<const SeUInt8*>(value));
    switch (id)
    {
    case SePitchShift_InputConfig:
        m_values.inputConfig = static_cast<SeUInt32>(Within(x, 0.0f, 255.0f, 0.0f));
        break;
    case SePitchShift_ProcessLfe:
        m_values.processLfe = x != 0.0f;
        break;
    case SePitchShift_SyncDry:
        m_values.syncDry = x != 0.0f;
        break;
    case SePitchShift_DryLevel:
        m_values.dryLevel = Linear(Within(x, -Huge, 96.0f, 0.0f));
        break;
    case SePitchShift_WetLevel:
        m_values.wetLevel = Linear(Within(x, -Huge, 96.0f, 0.0f));
        break;
    case SePitchShift_DelayTime:
        m_values.delayMs = Within(x, 1.0f, 1000.0f, 50.0f);
        break;
    case SePitchShift_Pitch:
        m_values.pitchRatio = Ratio(Within(x, -4800.0f, 4800.0f, 0.0f));
        break;
    case SePitchShift_FilterType:
        m_values.filterType = static_cast<SeUInt32>(Within(x, 0.0f, 255.0f, 0.0f));
        break;
    case SePitchShift_FilterGain:
        m_values.filterGain = Within(x, -96.0f, 96.0f, 1.0f);
        break;
    case SePitchShift_FilterFrequency:
        m_values.filterFrequency = Within(x, 1.0f, Huge, 1000.0f);
        break;
    default:
        m_values.filterQ = Within(x, 0.01f, Huge, 1.0f);
        break;
    }
    m_changed = static_cast<SeUInt16>(m_changed | 1u << id);
    return SE_Success;
}

ISePluginParam* CSePitchShiftParams::Duplicate(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(CSePitchShiftParams));
    if (!memory)
        return nullptr;
    CSePitchShiftParams* copy = new (memory) CSePitchShiftParams(*this);
    copy->m_changed = SE_PITCH_SHIFT_ALL_CHANGED;
    return copy;
}

SERESULT CSePitchShiftParams::Init(ISePluginMemAlloc*, const void* block, SeUInt32 size)
{
    return size == 0 ? SE_Success : SetParameterBlock(block, size);
}

SERESULT CSePitchShiftParams::Term(ISePluginMemAlloc* allocator)
{
    this->~CSePitchShiftParams();
    allocator->Free(this);
    return SE_Success;
}

SERESULT CSePitchShiftParams::SetParameterBlock(const void* block, SeUInt32 size)
{
    m_changed = SE_PITCH_SHIFT_ALL_CHANGED;
    if (!block || size < SE_PITCH_SHIFT_BLOCK_SIZE)
    {
        m_values = SePitchShiftValues{};
        return SE_InvalidParameter;
    }
    const SeUInt8* at = static_cast<const SeUInt8*>(block);
    SePitchShiftValues v;
    v.inputConfig = ReadU32(at);
    v.dryLevel = Linear(Within(ReadF32(at + 4), -Huge, 96.0f, 0.0f));
    v.wetLevel = Linear(Within(ReadF32(at + 8), -Huge, 96.0f, 0.0f));
    v.delayMs = Within(ReadF32(at + 12), 1.0f, 1000.0f, 50.0f);
    v.processLfe = at[16] != 0;
    v.syncDry = at[17] != 0;
    v.pitchRatio = Ratio(Within(ReadF32(at + 18), -4800.0f, 4800.0f, 0.0f));
    v.filterType = ReadU32(at + 22);
    v.filterGain = Within(ReadF32(at + 26), -96.0f, 96.0f, 1.0f);
    v.filterFrequency = Within(ReadF32(at + 30), 1.0f, Huge, 1000.0f);
    v.filterQ = Within(ReadF32(at + 34), 0.01f, Huge, 1.0f);
    m_values = v;
    return SE_Success;
}
} // namespace SE
