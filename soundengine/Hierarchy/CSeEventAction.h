#pragma once

#include "Core/CSeIndexedObject.h"

namespace SE
{
// Base of the actions that events run: identity and reference count in the action table, and the
// link through which one event lists its actions. The action kinds, their bank body and their
// factory build on this class.
class CSeEventAction : public CSeIndexedObject
{
public:
    explicit CSeEventAction(SeUniqueID id) : CSeIndexedObject(id) {}

    int32_t AddRef() override;
    int32_t Release() override;

    CSeEventAction* m_pNextAction = nullptr; // next action of the event that lists this one
    bool m_bListed = false;                  // an event lists it: one action belongs to one event
};
} // namespace SE
