#pragma once
// Loads the engine's data files and keeps them for the life of the program. Each file becomes a
// Resource of the type its extension names in "Extensions.ext", found by its bare file name
// (extension included, folders left out). A pack is a folder under the root or, in its place, an
// archive "./<pack>.bin" in the working directory. While a pack loads, a resource asked for before
// its turn is loaded on demand from anywhere under the root (or from the open archive).
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "FileIO/ResourceUnpackager.h"
#include "Meta/MetaOf.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

class Resource;

class ResourceManager {
public:
    // Extension with its dot (".trr") → registered type name of the resource class.
    using LoaderMap = HashMap<String, String>;
    using ResourceMap = HashMap<String, Resource*>;

    // Reads the loader map from root + "\\Extensions.ext"; a file that cannot be read leaves it
    // empty (reported), and then no file loads.
    explicit ResourceManager(const String& root);
    // Unloads and deletes every resource.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Loads a pack: the archive "./" + name + ".bin" when it exists, else the folder root + "\\" +
    // name. Without allowPack, name itself is the folder and no archive is looked for.
    void LoadDirectory(const String& name, bool allowPack);
    // Every file of the tree, each folder's subfolders (in name order) before its own files. Each
    // real folder is walked once however many links lead to it; a link back into a folder the
    // walk is inside of is reported (once for the manager's life) and not followed.
    void LoadDirectoryTree(const String& folder);
    // The folder's own files in name order, or only the one named filter; true when the filter's
    // file was loaded now.
    bool LoadFilesInFolder(const String& folder, const String& filter);
    // The first file of that name in the tree (subfolders first), or the archive's first entry of
    // that file name when an archive is open; true when the manager holds it afterwards.
    bool LoadFile(const String& folder, const String& fileName);
    // Opens the archive (it stays open) and adds every entry in archive order.
    void LoadArchive(const String& path);
    // Creates, loads from bytes and indexes the resource of one archive entry; an entry without
    // a loader, or whose file name is already held, is passed over.
    void AddResource(const String& entryName, StringRange bytes);

    bool HasResource(StringRange fileName) const;
    // The resource of that file name. While a pack loads, a missing one is loaded on demand;
    // afterwards, or when it cannot be found, it is reported and null.
    Resource* GetResource(StringRange fileName);
    // The resource seen as a resource class; null, reported, when it is of another kind.
    template <typename T>
    T* GetResource(StringRange fileName);
    // The object a ".trr" resource holds; an empty reference, reported, when the resource is
    // missing or is not a ".trr" resource.
    RefVariant GetTrr(StringRange fileName);

    bool IsLoading() const { return m_loading; }
    const String& GetRoot() const { return m_root; }
    const LoaderMap& GetLoaders() const { return m_loaders; }
    const ResourceMap& GetResources() const { return m_resources; }

    // The manager that GetResourceRef reads; the engine installs its own.
    static ResourceManager* Instance();
    static void SetInstance(ResourceManager* manager);

    // Whether the path names an existing file that is not a folder.
    static bool IsExistingFile(StringRange path);

private:
    // The real folders of one walk: true while the walk is inside the folder, false once it is done.
    using FolderWalk = HashMap<String, bool>;

    void LoadDirectoryTree(const String& folder, FolderWalk& walk);
    bool LoadFile(const String& folder, const String& fileName, FolderWalk& walk);
    // Marks folder's real folder, given in real, as entered; false when it was walked before, is
    // one the walk is inside of (a loop, reported) or cannot be resolved: it is not walked then.
    bool EnterFolder(const String& folder, FolderWalk& walk, String& real);
    // A new, named resource of the loader's type; null, reported, when the type is unknown or is
    // no resource class.
    Resource* CreateResource(const String& typeName, const String& name);
    // Whether fileName is being loaded right now (a resource that asks for itself while it loads).
    bool IsPending(StringRange fileName) const;
    // On-demand loading during a pack load; null, reported, when it is not allowed or finds nothing.
    // caller names the asking operation in the report of a name the tree does not hold.
    Resource* LoadOnDemand(StringRange fileName, const char* caller);

    bool m_loading = false;
    String m_root;
    LoaderMap m_loaders;
    ResourceMap m_resources;
    ResourceUnpackager m_archive;
    // File names whose load is under way, innermost last.
    Array<String> m_pending;
    // Folders found to lead back into their own walk, each reported once.
    HashMap<String, bool> m_reportedLoops;
};

// The object of a ".trr" file (ResourceManager::GetTrr), or for any other file the Resource itself
// typed "Resource"; from the installed manager.
RefVariant GetResourceRef(StringRange fileName);

LF_META_DECLARE(ResourceManager)
LF_META_DECLARE(ResourceManager::LoaderMap)

}

#include "Containers/ReportError.h"
#include "Resource/Resource.h"

namespace Orlavane {

template <typename T>
T* ResourceManager::GetResource(StringRange fileName)
{
    Resource* resource = GetResource(fileName);
    if (!resource)
        return nullptr;
    T* typed = dynamic_cast<T*>(resource);
    if (!typed)
        LF_ERROR("Resource %.*s is a %s, not the kind asked for.", static_cast<int>(fileName.Size()), fileName.first,
            resource->GetType().CStr());
    return typed;
}

}
