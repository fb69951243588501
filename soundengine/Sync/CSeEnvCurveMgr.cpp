#include "Sync/CSeEnvCurveMgr.h"

namespace SE
{
SERESULT CSeEnvCurveMgr::Init()
{
    for (bool& enabled : m_enabled)
        enabled = false;
    return SE_Success;
}

void CSeEnvCurveMgr::Term()
{
    for (SeUInt32 i = 0; i < 4; ++i)
    {
        m_curves[i].Unset();
        m_enabled[i] = false;
    }
}

SERESULT CSeEnvCurveMgr::SetCurve(
    SeUInt32 kind, SeUInt32 target, bool enabled, const SeGraphPoint* points, SeUInt32 count, SeUInt32 scaling)
{
    if (kind > 1 || target > 1)
        return SE_InvalidParameter;
    const SeUInt32 index = kind * 2 + target;
    m_enabled[index] = false;
    if (count == 0)
    {
        m_curves[index].Unset();
        return SE_Success;
    }
    const SERESULT result = m_curves[index].Set(points, count, scaling);
    m_enabled[index] = enabled && result == SE_Success;
    return result;
}

SeReal32 CSeEnvCurveMgr::GetCurveValue(SeUInt32 kind, SeUInt32 target, SeReal32 level) const
{
    if (!IsEnabled(kind, target))
        return 0.0f;
    return m_curves[kind * 2 + target].Evaluate(level);
}

bool CSeEnvCurveMgr::IsEnabled(SeUInt32 kind, SeUInt32 target) const
{
    return kind < 2 && target < 2 && m_enabled[kind * 2 + target];
}
} // namespace SE
