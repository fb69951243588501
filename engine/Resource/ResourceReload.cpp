#include "Resource/ResourceReload.h"

#include "FileIO/FileChange.h"
#include "FileIO/Path.h"
#include "Platform/Window/WindowEventInfo.h"
#include "Resource/Resource.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

void ReloadChangedResource(ResourceManager& manager, const FileChange& change)
{
    if (change.action != FileChange::modified)
        return;
    String text = String::Concat3(manager.GetRoot().Range(), StringRange("\\Default\\"), change.path.Text());
    Path path(text.Range());
    if (!path.IsFile())
        return;
    // The name is looked up once, and the disk asked only about files the manager holds.
    const ResourceManager::ResourceMap::Cell* cell = manager.GetResources().Find(path.GetFileName());
    if (cell && ResourceManager::IsExistingFile(path.Text()))
        cell->value->Reload();
}

void OnResourceFileChanged(void* manager, WindowEvent event, const WindowEventInfo& info)
{
    if (event != WindowEvent::fileChange || !info.fileChange)
        return;
    ReloadChangedResource(*static_cast<ResourceManager*>(manager), *info.fileChange);
}

}
