#pragma once
// A new time-based UUID and its standard 36-character lower-case text (the analytics session
// identifier).
#include "Containers/String.h"

#include <cstdint>

namespace Orlavane {

class GUID {
public:
    GUID();

    const String& GetString() const { return m_text; }
    const std::uint8_t* GetBytes() const { return m_guid; }

private:
    std::uint8_t m_guid[16];
    String m_text;
};

}
