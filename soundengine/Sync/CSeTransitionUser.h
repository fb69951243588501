#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Receives the values of the transitions it uses, once per audio frame: the transition's kind
// tag, the value reached, and whether it is the last (the target).
class CSeTransitionUser
{
public:
    virtual void TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done) = 0;

protected:
    ~CSeTransitionUser() = default;
};
} // namespace SE
