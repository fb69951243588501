#pragma once
// Hot reload: a file modified under the pack folder "Default" of the manager's root reloads the
// loaded resource of the same file name, wherever that resource was loaded from.
#include "Platform/Window/WindowEvent.h"

namespace Orlavane {

struct FileChange;
class ResourceManager;
struct WindowEventInfo;

// change.path is the watcher's path: "/" followed by the file's name relative to the pack folder.
// Added, removed and renamed files, folders and files that no longer exist are passed over.
void ReloadChangedResource(ResourceManager& manager, const FileChange& change);

// The window-event callback of hot reload, with the ResourceManager as its user data: reloads on
// every fileChange event, ignores the others.
void OnResourceFileChanged(void* manager, WindowEvent event, const WindowEventInfo& info);

}
