#pragma once

#include "Base/SeTypes.h"

namespace SE
{
class CSeRegisteredObj;

// Game parameter values of one game object, kept while they cannot change (one gather of a voice's
// parameters, up its levels): levels that follow the same parameter read its value once. A value
// of another object, or past the few kept, is simply not kept.
class SeRTPCValueMemo
{
public:
    bool Find(SeRtpcID parameter, const CSeRegisteredObj* gameObj, SeReal32& value) const
    {
        if (gameObj != m_gameObj)
            return false;
        for (SeUInt32 i = 0; i < m_count; ++i)
        {
            if (m_parameters[i] == parameter)
            {
                value = m_values[i];
                return true;
            }
        }
        return false;
    }

    void Keep(SeRtpcID parameter, const CSeRegisteredObj* gameObj, SeReal32 value)
    {
        if (m_count == 0)
            m_gameObj = gameObj;
        else if (gameObj != m_gameObj || m_count == Capacity)
            return;
        m_parameters[m_count] = parameter;
        m_values[m_count] = value;
        ++m_count;
    }

private:
    static constexpr SeUInt32 Capacity = 4;

    const CSeRegisteredObj* m_gameObj = nullptr;
    SeUInt32 m_count = 0;
    SeRtpcID m_parameters[Capacity];
    SeReal32 m_values[Capacity];
};
} // namespace SE
