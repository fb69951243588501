#pragma once

#include "Hierarchy/Actions/CSeExceptionListAction.h"

namespace SE
{
// Moves the target's instances to a time in milliseconds or a fraction of their length.
class CSeSeekAction final : public CSeExceptionListAction
{
public:
    using CSeExceptionListAction::CSeExceptionListAction;
    SERESULT Execute(CSeDelayedAction& delayed) override;
    // base + min + rand()/32767 x (max - min); milliseconds are truncated to whole ones.
    SeReal32 RandomizedValue() const;

protected:
    SERESULT ReadParamsFromBank(CSeBankView& view) override;

private:
    SeReal32 m_base = 0.0f;
    SeReal32 m_min = 0.0f;
    SeReal32 m_max = 0.0f;
    bool m_isPercent = false;
    bool m_snapToMarker = false;
};
} // namespace SE
