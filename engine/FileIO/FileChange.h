#pragma once
// One change the directory watcher saw: the changed file's path below the watched folder, as "/"
// followed by the relative name with backslashes between folders, and what happened to it.
#include "FileIO/Path.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

struct FileChange {
    enum Action : u8 { added, removed, modified, renamedOld, renamedNew };

    Path path;
    u8 action = modified;
};

}
