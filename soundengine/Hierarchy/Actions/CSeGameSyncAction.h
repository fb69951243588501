#pragma once
// Actions on game syncs and state following: use or stop using states on a node, set a state,
// set a switch, post a trigger.
#include "Hierarchy/CSeEventAction.h"

namespace SE
{
class CSeUseStateAction final : public CSeEventAction
{
public:
    using CSeEventAction::CSeEventAction;
    SERESULT Execute(CSeDelayedAction& delayed) override;
};

// Set state (0x12) and set switch (0x19): a group and the state or switch to set.
class CSeSetGameSyncAction final : public CSeEventAction
{
public:
    using CSeEventAction::CSeEventAction;
    SERESULT Execute(CSeDelayedAction& delayed) override;

protected:
    SERESULT ReadParamsFromBank(CSeBankView& view) override;

private:
    SeUInt32 m_groupId = 0;
    SeUInt32 m_stateId = 0;
};

class CSeTriggerAction final : public CSeEventAction
{
public:
    using CSeEventAction::CSeEventAction;
    SERESULT Execute(CSeDelayedAction& delayed) override;
};
} // namespace SE
