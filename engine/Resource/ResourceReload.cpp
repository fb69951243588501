#include "Resource/ResourceReload.h"

#include "FileIO/FileChange.h"
#include "FileIO/Path.h"
#include "Platform/WindowEventInfo.h"
#include "Resource/Resource.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

void ReloadChangedResource(ResourceManager& manager, const FileChange& change)
{
    if (change.action != FileChange::modified)
        return;
    String text = String::Concat3(manager.GetRoot().Range(), StringRange("\\Default\\"), change.path.Text());
    Path path(text.Range());
    if (!path.IsFile() || !ResourceManager::IsExistingFile(path.Text()))
        return;
    StringRange fileName = path.GetFileName();
    if (manager.HasResource(fileName))
        manager.GetResource(fileName)->Reload();
}

void OnResourceFileChanged(void* manager, WindowEvent event, const WindowEventInfo& info)
{
    if (event != WindowEvent::fileChange || !info.fileChange)
        return;
    ReloadChangedResource(*static_cast<ResourceManager*>(manager), *info.fileChange);
}

}
