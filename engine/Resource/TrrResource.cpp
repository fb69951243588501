#include "Resource/TrrResource.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "FileIO/File.h"
#include "FileIO/Path.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/Variant.h"
#include "Resource/ReloadHooks.h"
#include "Resource/ReloadableMembers.h"
#include "Resource/ResourceRegistration.h"
#include "Serialization/JSONInput.h"
#include "Shared/ErrorCounter.h"

namespace Orlavane {

namespace {

void DeleteObject(const RefVariant& object)
{
    if (object.m_data && object.m_type)
        object.m_type->Delete(object.m_data);
}

}

LF_META_DEFINE(TrrResource, "TrrResource", RegisterResourceType<TrrResource>)

TrrResource::TrrResource()
{
    m_isTrr = true;
    m_object.SetVoidType();
}

TrrResource::~TrrResource()
{
    Unload();
}

void TrrResource::Load(const String& path)
{
    File file(Path(path.Range()), File::OpenRead, 2);
    if (!file.IsOpen())
        return;
    StringBuilder text;
    StringRange bytes = file.ReadAll(text);
    LoadFromMemory(path, bytes);
}

void TrrResource::LoadFromMemory(const String& path, StringRange bytes)
{
    Path parsed(path.Range());
    JSONInput input(bytes, path.Range());
    if (input.EnterRoot(StringRange("resource"))) {
        m_object = RefVariant::DeserializeTyped(input, StringRange());
        input.EndMember();
        if (!m_object.m_data)
            LF_ERROR("%s holds no object: its member \"resource\" could not be read.", path.CStr());
    }
    if (!m_object.m_data)
        m_object.SetVoidType();

    StringRange fileName = parsed.GetFileName();
    StringRange extension = parsed.GetExtensionWithDot();
    if (!m_object.m_data || !parsed.IsFile())
        return;
    MetaClass* members = m_object.m_type->FindComponent<MetaClass>();
    if (!members)
        return;
    MemberId setFilename = members->FindMember(StringRange("SetFilename"));
    if (setFilename.kind != MemberKind::func)
        return;
    // A prototype takes its name from its file this way.
    String bareName = String::FromRange(StringRange(fileName.first, extension.first - 1));
    Variant ignored;
    members->GetFunction(setFilename)->function.Call2(ignored, m_object, RefVariant::Of(bareName));
}

void TrrResource::Unload()
{
    DeleteObject(m_object);
    m_object = RefVariant();
    m_object.SetVoidType();
}

void TrrResource::Reload()
{
    RefVariant previous = m_object;
    m_object = RefVariant();
    m_object.SetVoidType();
    int errors = 0;
    {
        ErrorCounter counter;
        Load(GetName());
        errors = counter.Errors();
    }
    if (errors > 0 || !m_object.m_data) {
        DeleteObject(m_object);
        m_object = previous;
        LF_ERROR("Reloading %s failed; it keeps its previous values.", GetName().CStr());
        return;
    }
    DeleteObject(previous);

    ReloadHooks& hooks = GetReloadHooks();
    if (hooks.refreshPrototypeInstances && hooks.refreshPrototypeInstances(m_object))
        return;
    if (hooks.findRunningSystem) {
        if (void* running = hooks.findRunningSystem(m_object.m_type))
            CopyReloadableMembers(m_object.m_type, m_object.m_data, running);
    }
}

}
