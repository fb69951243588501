#include "Hierarchy/CSeEventAction.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "LowerEngine/LEngine.h"
#include "Platform/SeRandom.h"

#include <cstring>
#include <limits>

namespace SE
{
CSeEventAction::~CSeEventAction()
{
    m_props.Free();
    m_ranges.Term();
}

int32_t CSeEventAction::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_Action));
}

int32_t CSeEventAction::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_Action));
}

void CSeEventAction::SetTarget(SeUniqueID id, bool isBus)
{
    m_ulTargetID = id;
    m_flags = static_cast<SeUInt8>(isBus ? m_flags | FlagTargetIsBus : m_flags & ~FlagTargetIsBus);
}

CSeHierarchyNode* CSeEventAction::GetTargetNode() const
{
    return static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(m_ulTargetID, TargetIsBus()));
}

SeInt32 CSeEventAction::GetDelay() const
{
    SeInt32 delay = 0;
    m_props.GetInt(PropDelay, delay);
    SeInt64 offset = 0;
    m_ranges.DrawInt(PropDelay, offset);
    const SeInt64 samples = delay + offset;
    if (samples <= 0)
        return 0;
    return samples < std::numeric_limits<SeInt32>::max() ? static_cast<SeInt32>(samples)
                                                         : std::numeric_limits<SeInt32>::max();
}

SeTimeMs CSeEventAction::GetTransitionTime() const
{
    SeReal32 time = PropertyDefault(PropTransitionTime);
    m_props.GetFloat(PropTransitionTime, time);
    SeReal64 ms = time;
    SeReal64 offset;
    if (m_ranges.DrawRounded(PropTransitionTime, offset))
        ms += offset;
    const SeInt32 rounded = RoundToInt32(ms);
    return rounded > 0 ? rounded : 0;
}

bool CSeEventAction::PassesProbability() const
{
    SeReal32 percent;
    if (!m_props.GetFloat(PropProbability, percent))
        return true;
    if (percent == 0.0f)
        return false;
    const SeReal64 draw = static_cast<SeReal64>(Rand()) * 32768.0 + Rand();
    return !(draw / 1073741823.0 * 100.0 > percent);
}

SERESULT CSeEventAction::SetPropertyInt(SeUInt8 id, SeInt32 value, SeInt32 min, SeInt32 max)
{
    SeInt32 current = static_cast<SeInt32>(PropertyDefault(id));
    m_props.GetInt(id, current);
    if (current != value && m_props.SetRaw(id, static_cast<SeUInt32>(value)) != SE_Success)
        return SE_InsufficientMemory;
    if (min != 0 || max != 0 || m_ranges.Find(id))
        return m_ranges.Set(id, static_cast<SeUInt32>(min), static_cast<SeUInt32>(max));
    return SE_Success;
}

SERESULT CSeEventAction::SetPropertyFloat(SeUInt8 id, SeReal32 value, SeReal32 min, SeReal32 max)
{
    SeReal32 current = PropertyDefault(id);
    m_props.GetFloat(id, current);
    SeUInt32 raw, minRaw, maxRaw;
    std::memcpy(&raw, &value, 4);
    std::memcpy(&minRaw, &min, 4);
    std::memcpy(&maxRaw, &max, 4);
    if (current != value && m_props.SetRaw(id, raw) != SE_Success)
        return SE_InsufficientMemory;
    if (min != 0.0f || max != 0.0f || m_ranges.Find(id))
        return m_ranges.Set(id, minRaw, maxRaw);
    return SE_Success;
}

SERESULT CSeEventAction::ReadFromBank(const SeUInt8* data, SeUInt32 size)
{
    CSeBankView view(data, size);
    SeUInt32 target;
    SeUInt8 isBus;
    SERESULT result = SE_Fail;
    if (view.Skip(6) && view.U32(target) && view.U8(isBus))
    {
        SetTarget(target, isBus != 0);
        result = m_props.ReadFromBank(view);
        if (result == SE_Success)
            result = m_ranges.ReadFromBank(view);
        if (result == SE_Success)
            result = ReadParamsFromBank(view);
    }
    if (view.Overrun())
        return SE_InvalidFile;
    if (result != SE_Success)
        return result == SE_InsufficientMemory ? result : SE_Fail;

    // The delay and its range come as f32 milliseconds and wait as whole samples.
    const SeReal64 samplesPerMs = static_cast<SeReal64>(CSeAudioClock::SampleRate() / 1000);
    auto samples = [samplesPerMs](SeReal32 ms) { return static_cast<SeUInt32>(RoundToInt32(ms * samplesPerMs)); };
    SeReal32 delay, min, max;
    if (m_props.GetFloat(PropDelay, delay))
        m_props.SetRaw(PropDelay, samples(delay));
    if (m_ranges.GetFloat(PropDelay, min, max))
        m_ranges.Set(PropDelay, samples(min), samples(max));
    return SE_Success;
}

SERESULT CSeEventAction::Execute(CSeDelayedAction&)
{
    return SE_Success;
}
} // namespace SE
