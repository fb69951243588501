#include "Resource/Resource.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

void RegisterResourceMeta(MetaData* meta)
{
    MetaClassBuilder<Resource> noMembers(meta);
    meta->Set(new DerivedMetaNotPODNoCopy<Resource>);
}

}

LF_META_DEFINE(Resource, "Resource", RegisterResourceMeta)

Resource::Resource() : m_name(String::FromLiteral("Null")), m_type(String::FromLiteral("Null"))
{
}

void Resource::Load(const String&)
{
}

void Resource::LoadFromMemory(const String&, StringRange)
{
}

void Resource::Unload()
{
}

void Resource::Reload()
{
}

}
