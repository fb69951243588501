#pragma once

#include "Core/SeRTPCValueSlot.h"

#include <functional>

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
        SeUInt32 low = 0;
        SeUInt32 high = m_count;
        while (low < high)
        {
            const SeUInt32 middle = (low + high) / 2;
            if (std::less<const CSeRegisteredObj*>()(m_slots[middle].gameObj, gameObj))
                low = middle + 1;
            else
                high = middle;
        }
        return low < m_count && m_slots[low].gameObj == gameObj;
    }

private:
    const SeRTPCValueSlot* m_slots;
    SeUInt32 m_count;
};
} // namespace SE
