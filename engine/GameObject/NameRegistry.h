#pragma once
// The process-wide map from each non-empty name to the live objects that bear it. Objects are
// appended as they register and leave by swap-remove, so a name's first object is its oldest
// registration unless removals reordered the list. Main thread only.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"

namespace Orlavane {

class GameObject;

class NameRegistry {
public:
    using Map = HashMap<String, Array<GameObject*>>;
    using Entry = Map::Cell;

    // Built before the program's main code runs, released at exit.
    static Map& Objects();
};

}
