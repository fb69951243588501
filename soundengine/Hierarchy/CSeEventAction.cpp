#include "Hierarchy/CSeEventAction.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "LowerEngine/LEngine.h"
#include "Platform/SeRandom.h"

#include <cstring>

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

SeInt32 CSeEventAction::RandomizedInt(SeUInt8 id) const
{
    SeInt32 value = static_cast<SeInt32>(PropertyDefault(id));
    m_props.GetInt(id, value);
    SeInt32 offset = 0;
    m_ranges.DrawInt(id, offset);
    return value + offset;
}

SeInt32 CSeEventAction::GetDelay() const
{
    const SeInt32 delay = RandomizedInt(PropDelay);
    return delay > 0 ? delay : 0;
}

SeTimeMs CSeEventAction::GetTransitionTime() const
{
    const SeInt32 time = RandomizedInt(PropTransitionTime);
    return time > 0 ? time : 0;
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

    // The delay is given in milliseconds: it waits in samples.
    const SeInt32 samplesPerMs = static_cast<SeInt32>(CSeAudioClock::SampleRate() / 1000);
    SeInt32 delay;
    if (m_props.GetInt(PropDelay, delay))
        m_props.SetRaw(PropDelay, static_cast<SeUInt32>(delay * samplesPerMs));
    if (const SeRangedPropertyBundle::Range* range = m_ranges.Find(PropDelay))
        m_ranges.Set(PropDelay, static_cast<SeUInt32>(static_cast<SeInt32>(range->minRaw) * samplesPerMs),
            static_cast<SeUInt32>(static_cast<SeInt32>(range->maxRaw) * samplesPerMs));
    return SE_Success;
}

SERESULT CSeEventAction::Execute(CSeDelayedAction&)
{
    return SE_Success;
}
} // namespace SE
