#pragma once

#include "Sync/SeRTPCValueSlot.h"

namespace SE
{
// The game objects that hold their own value of a game parameter, handed along with a global
// change so that it is not applied to them. A view of the parameter's values, sorted by object.
class SeRTPCExceptionList
{
public:
    SeRTPCExceptionList(const SeRTPCValueSlot* slots, SeUInt32 count) : m_slots(slots), m_count(count) {}

    SeUInt32 Count() const { return m_count; }
    CSeRegisteredObj* ObjectAt(SeUInt32 index) const { return m_slots[index].gameObj; }

    bool Contains(const CSeRegisteredObj* gameObj) const
    {
        const SeUInt32 index = SlotLowerBound(m_slots, m_count, gameObj);
        return index < m_count && m_slots[index].gameObj == gameObj;
    }

private:
    const SeRTPCValueSlot* m_slots;
    SeUInt32 m_count;
};
} // namespace SE
