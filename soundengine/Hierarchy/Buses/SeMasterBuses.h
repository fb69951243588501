#pragma once
// The tops of the audio and the motion bus trees, where actions on everything start.
#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"

namespace SE
{
// Applies the action through the master bus, then through the master motion bus to what only the
// motion tree holds (sounds routed to a motion bus alone), so that nothing gets it twice.
template <class Apply>
void ApplyThroughMasterBuses(SeNodeActionParams& params, Apply apply)
{
    if (CSeBusNode* master = CSeBusNode::GetMasterBus())
    {
        apply(*master, params);
        master->Release();
    }
    if (CSeBusNode* motion = CSeMotionBusNode::GetMasterMotionBus())
    {
        SeNodeActionParams rest = params;
        rest.audioTreeDone = true;
        apply(*motion, rest);
        motion->Release();
    }
}
} // namespace SE
