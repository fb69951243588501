#pragma once
// The game-parameter curves a bank item carries for its subscriber, subscribed as they are read.
#include "Sync/SeRTPCSubscription.h"

namespace SE
{
class CSeBankView;

// u16 count, then per curve: u32 game parameter, u32 property, u32 curve id, u8 scaling, u16
// point count and the 12-byte points. A property below 32 sets its bit in mask; with a
// game-parameter manager the curve is subscribed for the subscriber and bound(subscriber,
// property) follows. SE_Fail when the body ends early, SE_InsufficientMemory.
SERESULT ReadRTPCCurvesFromBank(CSeBankView& view, CSeRTPCSubscriber* subscriber, SeRTPCSubscriberKind kind,
    SeUInt32& mask, void (*bound)(CSeRTPCSubscriber* subscriber, SeUInt32 propertyId) = nullptr);
} // namespace SE
