#include "GameObject/NameRegistry.h"

namespace Orlavane {

namespace {

// Built during static initialisation rather than on the first lookup.
[[maybe_unused]] NameRegistry::Map* const s_builtEarly = &NameRegistry::Objects();

}

NameRegistry::Map& NameRegistry::Objects()
{
    static Map map;
    return map;
}

}
