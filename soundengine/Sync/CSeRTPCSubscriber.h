#pragma once

#include "Base/SeTypes.h"

namespace SE
{
class CSeRegisteredObj;
class SeRTPCExceptionList;
struct SeRTPCSubscription;

// What follows game parameters through curves. The subscription's kind chooses the operations
// the game-parameter manager calls; each is called on the audio thread while the manager walks
// its subscriptions, so none may subscribe or unsubscribe. The defaults serve the kinds that are
// never told that way: they are cold, so that no caller takes one for the likely target of its
// call and tests for it before every call.
class CSeRTPCSubscriber
{
public:
    // Plug-in parameter blocks (the property as a 16-bit parameter id) and playing instances'
    // positioning: the new value.
    [[gnu::cold]] virtual void SetRTPCParam(SeUInt32 /*propertyId*/, const void* /*value*/, SeUInt32 /*size*/) {}

    // Nodes: whether a change must reach them now (they are playing); layers: whether their
    // container plays with an active child.
    [[gnu::cold]] virtual bool IsRTPCActive() const { return false; }

    // Nodes and layers: the summed curves of a property at the new value, for one game object or
    // all (null); a global change lists the objects that keep their own value.
    [[gnu::cold]] virtual void RTPCValueChanged(const SeRTPCSubscription& /*subscription*/, SeUInt32 /*propertyId*/,
        SeReal32 /*value*/, CSeRegisteredObj* /*gameObj*/, const SeRTPCExceptionList* /*exceptions*/)
    {
    }

    // Layers: the crossfade parameter's own value.
    [[gnu::cold]] virtual void SetCrossfade(SeReal32 /*value*/, CSeRegisteredObj* /*gameObj*/) {}

    // Nodes and layers: recompute every property, after a new subscription.
    [[gnu::cold]] virtual void RecomputeRTPCParams() {}

protected:
    ~CSeRTPCSubscriber() = default;
};
} // namespace SE
