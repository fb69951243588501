#pragma once

#include "Hierarchy/CSeEventAction.h"

namespace SE
{
// Made when a ducking bus falls silent: after the bus's recovery time it lets the ducks go, unless
// the bus played again (or fell silent again) in between.
class CSeDuckRecoveryAction final : public CSeEventAction
{
public:
    // Not indexed (id 0); null when memory runs out.
    static CSeDuckRecoveryAction* Create(SeUniqueID busId, SeUInt32 delaySamples, SeUInt32 serial);
    SERESULT Execute(CSeDelayedAction& delayed) override;

    CSeDuckRecoveryAction(SeUniqueID id, SeUInt16 type) : CSeEventAction(id, type) {}

private:
    SeUInt32 m_serial = 0;
};
} // namespace SE
