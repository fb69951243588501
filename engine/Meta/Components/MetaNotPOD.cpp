#include "Meta/Components/MetaNotPOD.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaKindRegistration.h"

namespace Orlavane {

namespace {

const char* OwnerName(const MetaCompBase* component)
{
    return component->m_owner ? component->m_owner->TypeName() : "";
}

}

LF_META_DEFINE_KIND(MetaNotPOD, "MetaNotPOD", RegisterBareMetaKind<MetaNotPOD>)

void MetaNotPODNoCopyBase::CopyConstruct(void*, const void*)
{
    LF_ERROR("Cannot copy class '%s", OwnerName(this));
}

void MetaNotPODNoCopyBase::Assign(void*, const void*)
{
    LF_ERROR("Cannot copy class '%s", OwnerName(this));
}

void* MetaNotPODNoCopyBase::NewCopy(const void*)
{
    LF_ERROR("Cannot copy class '%s", OwnerName(this));
    return nullptr;
}

void MetaNotInstantiableBase::CopyConstruct(void*, const void*)
{
    LF_ERROR("Cannot construct uninstantiable class '%s", OwnerName(this));
}

void MetaNotInstantiableBase::Construct(void*)
{
    LF_ERROR("Cannot construct uninstantiable class '%s", OwnerName(this));
}

void MetaNotInstantiableBase::Destruct(void*)
{
    LF_ERROR("Cannot construct uninstantiable class '%s", OwnerName(this));
}

void MetaNotInstantiableBase::Delete(void*)
{
    LF_ERROR("Cannot construct uninstantiable class '%s", OwnerName(this));
}

void MetaNotInstantiableBase::Assign(void*, const void*)
{
    LF_ERROR("Cannot construct uninstantiable class '%s", OwnerName(this));
}

void* MetaNotInstantiableBase::NewCopy(const void*)
{
    LF_ERROR("Cannot construct uninstantiable class '%s", OwnerName(this));
    return nullptr;
}

void* MetaNotInstantiableBase::New()
{
    LF_ERROR("Cannot new uinstantiable class '%s", OwnerName(this));
    return nullptr;
}

}
