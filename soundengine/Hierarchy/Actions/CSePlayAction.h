#pragma once

#include "Hierarchy/CSeEventAction.h"

namespace SE
{
// Plays its target node for the post's game object, with a fade-in of its transition time.
class CSePlayAction : public CSeEventAction
{
public:
    using CSeEventAction::CSeEventAction;

    SERESULT Execute(CSeDelayedAction& delayed) override;
    SeBankID BankId() const { return m_bankId; }
    // The bank, prepared as structure, then the target's media.
    SERESULT PrepareData() override;
    void UnprepareData() override;

protected:
    // Curve, then the bank the target's media lives in.
    SERESULT ReadParamsFromBank(CSeBankView& view) override;

private:
    SeBankID m_bankId = 0xFFFFFFFFu;
};
} // namespace SE
