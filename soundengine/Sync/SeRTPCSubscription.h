#pragma once

#include "Base/CSeArray.h"
#include "Base/CSeGraphCurve.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeRegisteredObj;
class CSeRTPCSubscriber;

// Who follows game parameters, and how a change reaches it.
enum SeRTPCSubscriberKind : SeUInt32
{
    SeRTPCKind_PluginParam = 0, // a plug-in's parameter block
    SeRTPCKind_NodeGlobal = 1, // a hierarchy node that follows global changes only
    SeRTPCKind_Node = 2, // a hierarchy node
    SeRTPCKind_BlendLayer = 3, // a layer of a layer container
    SeRTPCKind_PlaybackInstance = 4, // a playing instance's positioning
};

// The property that carries a layer's crossfade: the raw parameter value, without a curve.
inline constexpr SeUInt32 SE_RTPC_CROSSFADE_PROPERTY = 32;

// One property of one subscriber, driven by the curves of one or more game parameters.
struct SeRTPCSubscription
{
    struct Curve
    {
        SeUInt32 curveId;
        SeRtpcID parameterId;
        CSeGraphCurve curve; // empty for a crossfade: the value itself
    };

    CSeRTPCSubscriber* subscriber = nullptr;
    SeUInt32 propertyId = 0;
    CSeRegisteredObj* gameObj = nullptr; // null: every game object
    SeRTPCSubscriberKind kind = SeRTPCKind_Node;
    CSeArray<Curve, 2> curves;
    // The manager's own: the next subscription of a subscriber in the same bucket of its index by
    // subscriber.
    SeRTPCSubscription* nextOfSubscriber = nullptr;
};
} // namespace SE
