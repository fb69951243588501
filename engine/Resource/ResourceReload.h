#pragma once
// Hot reload: a file modified under the pack folder "Default" of the manager's root reloads the
// loaded resource of the same file name, wherever that resource was loaded from.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class Path;
class ResourceManager;

// The directory watcher's action for a file whose content was written.
constexpr u8 FileModifiedAction = 2;

// changedPath is the watcher's path: "/" followed by the file's name relative to the pack folder.
// Added, removed and renamed files, folders and files that no longer exist are passed over.
void ReloadChangedResource(ResourceManager& manager, const Path& changedPath, u8 action);

}
