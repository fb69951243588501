#pragma once

#include "Hierarchy/Actions/CSeExceptionListAction.h"

namespace SE
{
// Bypasses effect slots (0x1A) or gives back the node's own bypass bits (0x1B).
class CSeBypassEffectAction final : public CSeExceptionListAction
{
public:
    using CSeExceptionListAction::CSeExceptionListAction;
    SERESULT Execute(CSeDelayedAction& delayed) override;

protected:
    SERESULT ReadParamsFromBank(CSeBankView& view) override;

private:
    bool m_bypass = false;
    SeUInt8 m_mask = 0xFF;
};
} // namespace SE
