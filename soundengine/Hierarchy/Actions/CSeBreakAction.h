#pragma once

#include "Hierarchy/CSeEventAction.h"

namespace SE
{
// Ends the loops of the target's instances, and drops its plays that still wait.
class CSeBreakAction final : public CSeEventAction
{
public:
    using CSeEventAction::CSeEventAction;
    SERESULT Execute(CSeDelayedAction& delayed) override;
};
} // namespace SE
