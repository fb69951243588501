#include "Resource/ResourceManager.h"

#include "Containers/FailIf.h"
#include "Containers/Helpers.h"
#include "Containers/StringBuilder.h"
#include "FileIO/File.h"
#include "FileIO/FileIO.h"
#include "FileIO/NativePath.h"
#include "FileIO/Path.h"
#include "Meta/Components/HashMapMeta.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MemberWalk.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Resource/Resource.h"
#include "Resource/TrrResource.h"
#include "Serialization/JSONInput.h"
#include "Shared/ReportText.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Orlavane {

namespace {

void RegisterResourceManagerMeta(MetaData* meta)
{
    MetaClassBuilder<ResourceManager> noMembers(meta);
    meta->Set(new DerivedMetaNotInstantiable<ResourceManager>);
}


ResourceManager* s_instance = nullptr;

String Join(const String& folder, const String& name)
{
    // A folder given with its separator (as the player's data folders are) is not given two.
    StringRange range = folder.Range();
    if (!range.Empty() && (range.View().back() == '/' || range.View().back() == '\\'))
        return String::Concat(range, name.Range());
    return String::Concat3(range, StringRange("\\"), name.Range());
}

}

LF_META_DEFINE(ResourceManager, "ResourceManager", RegisterResourceManagerMeta)
LF_META_DEFINE(ResourceManager::LoaderMap, "ResourceManager::LoaderMap", (RegisterHashMapMeta<String, String>))

ResourceManager::ResourceManager(const String& root) : m_root(root)
{
    File file(Path(String::Concat(root.Range(), StringRange("\\Extensions.ext")).Range()), File::OpenRead, 2);
    if (!file.IsOpen())
        return;
    StringBuilder text;
    StringRange bytes = file.ReadAll(text);
    JSONInput input(bytes, file.GetPath().Range());
    if (!GetMetaData<LoaderMap>()->Serialize(input, &m_loaders, StringRange("Extensions")))
        LF_ERROR("%s holds no member \"Extensions\"; no resource can be loaded.", file.GetPath().CStr());
}

ResourceManager::~ResourceManager()
{
    for (ResourceMap::Cell& cell : m_resources) {
        cell.value->Unload();
        delete cell.value;
    }
    m_resources.Clear();
    if (s_instance == this)
        s_instance = nullptr;
}

void ResourceManager::LoadDirectory(const String& name, bool allowPack)
{
    m_loading = true;
    if (!allowPack) {
        LoadDirectoryTree(name);
    } else {
        String archive = String::Concat3(StringRange("./"), name.Range(), StringRange(".bin"));
        if (IsExistingFile(archive.Range()))
            LoadArchive(archive);
        else
            LoadDirectoryTree(Join(m_root, name));
    }
    m_loading = false;
}

void ResourceManager::LoadDirectoryTree(const String& folder)
{
    FolderWalk walk;
    LoadDirectoryTree(folder, walk);
}

void ResourceManager::LoadDirectoryTree(const String& folder, FolderWalk& walk)
{
    String real;
    if (!EnterFolder(folder, walk, real))
        return;
    Array<String> folders;
    ListDirectories(folder, folders);
    for (const String& subfolder : folders)
        LoadDirectoryTree(Join(folder, subfolder), walk);
    LoadFilesInFolder(folder, String());
    walk.Get(real) = false;
}

bool ResourceManager::EnterFolder(const String& folder, FolderWalk& walk, String& real)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(NativePath(folder.Range()), error);
    // A folder that cannot be resolved cannot be listed either.
    if (error)
        return false;
    real = String::FromRange(StringRange(resolved.native()));
    if (FolderWalk::Cell* cell = walk.Find(real)) {
        // Links make a tree a graph: a folder reached again by another way was loaded already,
        // while one the walk is still inside of would be walked without end.
        if (cell->value && !m_reportedLoops.Find(folder)) {
            m_reportedLoops.Insert(folder, true);
            LF_ERROR(
                "The folder %s leads back to %s, which holds it; it is not walked again.", folder.CStr(), real.CStr());
        }
        return false;
    }
    walk.Insert(real, true);
    return true;
}

bool ResourceManager::LoadFilesInFolder(const String& folder, const String& filter)
{
    Array<String> files;
    ListFiles(folder, files);
    for (const String& file : files) {
        if (!filter.Empty() && !(file == filter))
            continue;
        const LoaderMap::Cell* loader = m_loaders.Find(GetFileExtension(file));
        if (!loader || m_resources.Find(file))
            continue;
        String path = Join(folder, file);
        Resource* resource = CreateResource(loader->value, path);
        if (!resource)
            continue;
        m_pending.PushBack(file);
        resource->Load(path);
        m_pending.PopBack();
        m_resources.Insert(file, resource, true);
        if (!filter.Empty())
            return true;
    }
    return false;
}

bool ResourceManager::LoadFile(const String& folder, const String& fileName)
{
    FolderWalk walk;
    return LoadFile(folder, fileName, walk);
}

bool ResourceManager::LoadFile(const String& folder, const String& fileName, FolderWalk& walk)
{
    if (m_archive.IsOpen()) {
        String entryName;
        StringBuilder bytes;
        if (!m_archive.LocateFileByFileName(fileName.Range(), entryName, bytes))
            return false;
        AddResource(entryName, bytes.Range());
        return HasResource(fileName.Range());
    }
    String real;
    if (!EnterFolder(folder, walk, real))
        return false;
    Array<String> folders;
    ListDirectories(folder, folders);
    for (const String& subfolder : folders)
        if (LoadFile(Join(folder, subfolder), fileName, walk))
            return true;
    const bool loaded = LoadFilesInFolder(folder, fileName);
    walk.Get(real) = false;
    return loaded;
}

void ResourceManager::LoadArchive(const String& path)
{
    m_archive.Open(path);
    if (!m_archive.IsOpen())
        return;
    String name;
    StringBuilder bytes;
    while (m_archive.NextFile(name, bytes))
        AddResource(name, bytes.Range());
}

void ResourceManager::AddResource(const String& entryName, StringRange bytes)
{
    // The debugger's output lists what an archive held.
    if (DebuggerAttached())
        std::fprintf(stderr, "%s\n", entryName.CStr());
    String pathText = String::Concat(StringRange("./"), entryName.Range());
    Path path(pathText.Range());
    StringRange extension = path.GetExtensionWithDot();
    if (!path.IsFile())
        return;
    const LoaderMap::Cell* loader = m_loaders.Find(extension);
    if (!loader)
        return;
    String fileName = String::FromRange(path.GetFileName());
    if (m_resources.Find(fileName))
        return;
    Resource* resource = CreateResource(loader->value, entryName);
    if (!resource)
        return;
    m_pending.PushBack(fileName);
    resource->LoadFromMemory(pathText, bytes);
    m_pending.PopBack();
    m_resources.Insert(fileName, resource, true);
}

Resource* ResourceManager::CreateResource(const String& typeName, const String& name)
{
    MetaData* type = MetaData::FindByName(typeName.Range());
    if (!type)
        return nullptr;
    MetaData* resourceType = GetMetaData<Resource>();
    LF_FAIL_IF(
        type->IsPlainData() || !CanInstantiate(type) || (type != resourceType && !InheritsFrom(type, resourceType)),
        nullptr, "'%s' is not a kind of resource; %s is not loaded.", typeName.CStr(), name.CStr());
    void* object = type->New();
    if (!object)
        return nullptr;
    Resource* resource = static_cast<Resource*>(RefVariant(object, type).As(resourceType));
    resource->SetType(typeName);
    resource->SetName(name);
    return resource;
}

bool ResourceManager::HasResource(StringRange fileName) const
{
    return m_resources.Find(fileName) != nullptr;
}

bool ResourceManager::IsPending(StringRange fileName) const
{
    for (const String& pending : m_pending)
        if (pending == fileName)
            return true;
    return false;
}

Resource* ResourceManager::LoadOnDemand(StringRange fileName, const char* caller)
{
    int size = static_cast<int>(fileName.Size());
    if (!m_loading) {
        // Names come from data: any length, any byte.
        LF_ERROR("Resource %s not found!", DataExcerpt(fileName).CStr());
        return nullptr;
    }
    LF_FAIL_IF(IsPending(fileName), nullptr, "Resource %.*s asks for itself while it loads!", size, fileName.first);
    // One attempt only: a name the tree does not hold is reported once, never searched for again
    // and again.
    LF_FAIL_IF(!LoadFile(m_root, String::FromRange(fileName)), nullptr, "%s: Couldn't find file %s", caller,
        DataExcerpt(fileName).CStr());
    const ResourceMap::Cell* cell = m_resources.Find(fileName);
    return cell ? cell->value : nullptr;
}

Resource* ResourceManager::GetResource(StringRange fileName)
{
    if (const ResourceMap::Cell* cell = m_resources.Find(fileName))
        return cell->value;
    return LoadOnDemand(fileName, "ResourceManager::GetResource");
}

RefVariant ResourceManager::GetTrr(StringRange fileName)
{
    Resource* resource;
    if (const ResourceMap::Cell* cell = m_resources.Find(fileName))
        resource = cell->value;
    else
        resource = LoadOnDemand(fileName, "ResourceManager::GetTrr");
    if (!resource)
        return RefVariant();
    LF_FAIL_IF(!resource->IsTrr(), RefVariant(), "ResourceManager::GetTrr: Resource %.*s is not a trr.",
        static_cast<int>(fileName.Size()), fileName.first);
    return static_cast<TrrResource*>(resource)->GetObject();
}

ResourceManager* ResourceManager::Instance()
{
    return s_instance;
}

void ResourceManager::SetInstance(ResourceManager* manager)
{
    s_instance = manager;
}

bool ResourceManager::IsExistingFile(StringRange path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(NativePath(path), error);
}

RefVariant GetResourceRef(StringRange fileName)
{
    ResourceManager* manager = ResourceManager::Instance();
    LF_FAIL_IF(!manager, RefVariant(), "No resource manager holds %s!", DataExcerpt(fileName).CStr());
    if (StringRange::EndsWith(fileName, StringRange(".trr")))
        return manager->GetTrr(fileName);
    return RefVariant(manager->GetResource(fileName), GetMetaData<Resource>());
}

}
