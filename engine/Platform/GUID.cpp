#include "Platform/GUID.h"

#include <uuid/uuid.h>

namespace Orlavane {

GUID::GUID()
{
    // Made from the clock and the node; when the library cannot promise uniqueness across
    // processes, a locally unique UUID is still accepted.
    uuid_generate_time(m_guid);
    char text[37];
    uuid_unparse_lower(m_guid, text);
    m_text = String::FromRange(StringRange(text, text + 35));
}

}
