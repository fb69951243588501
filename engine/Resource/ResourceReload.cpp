#include "Resource/ResourceReload.h"

#include "FileIO/Path.h"
#include "Resource/Resource.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

void ReloadChangedResource(ResourceManager& manager, const Path& changedPath, u8 action)
{
    if (action != FileModifiedAction)
        return;
    String text = String::Concat3(manager.GetRoot().Range(), StringRange("\\Default\\"), changedPath.Text());
    Path path(text.Range());
    if (!path.IsFile() || !ResourceManager::IsExistingFile(path.Text()))
        return;
    StringRange fileName = path.GetFileName();
    if (manager.HasResource(fileName))
        manager.GetResource(fileName)->Reload();
}

}
