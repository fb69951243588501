#include "Hierarchy/Actions/CSeSeekAction.h"

#include "Base/CSeBankView.h"
#include "Events/CSeDelayedAction.h"
#include "Hierarchy/Buses/SeMasterBuses.h"
#include "Platform/SeRandom.h"

#include <cmath>

namespace SE
{
SERESULT CSeSeekAction::ReadParamsFromBank(CSeBankView& view)
{
    SeUInt8 isPercent, snap;
    if (!view.U8(isPercent) || !view.F32(m_base) || !view.F32(m_min) || !view.F32(m_max) || !view.U8(snap))
        return SE_Fail;
    m_isPercent = isPercent != 0;
    m_snapToMarker = snap != 0;
    return ReadExceptionsFromBank(view);
}

SeReal32 CSeSeekAction::RandomizedValue() const
{
    SeReal32 value = m_base + m_min;
    if (m_max != m_min)
        value += static_cast<SeReal32>(Rand()) / SE_RAND_MAX * (m_max - m_min);
    return m_isPercent ? value : std::trunc(value);
}

SERESULT CSeSeekAction::Execute(CSeDelayedAction& delayed)
{
    SeNodeActionParams params;
    params.kind = SeNodeAction_Seek;
    params.gameObj = delayed.GameObj();
    params.playingId = delayed.TargetPlayingID();
    params.curve = SeCurveInterpolation_Linear;
    params.seekValue = RandomizedValue();
    params.seekFlags = static_cast<SeUInt8>((m_isPercent ? SeNodeActionParams::SeekFlag_Percent : 0)
        | (m_snapToMarker ? SeNodeActionParams::SeekFlag_Snap : 0));
    switch (Scope())
    {
    case 0x02:
    case 0x03:
    {
        CSeHierarchyNode* node = GetTargetNode();
        if (!node)
            return SE_IDNotFound;
        const SERESULT result = node->ApplyAction(params);
        node->Release();
        return result;
    }
    case 0x04:
    case 0x05:
    case 0x08:
    case 0x09:
    {
        const SeExceptionList exceptions = Exceptions();
        const bool except = Scope() >= 0x08;
        params.forAllObjects = !except && params.gameObj == nullptr;
        params.exceptions = except ? &exceptions : nullptr;
        ApplyThroughMasterBuses(params,
            [except](CSeBusNode& master, SeNodeActionParams& p)
            { except ? master.ApplyActionExcept(p) : master.ApplyAction(p); });
        return SE_Success;
    }
    default:
        return SE_Success;
    }
}
} // namespace SE
