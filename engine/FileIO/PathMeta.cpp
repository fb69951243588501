// The registration of Path: one property, "Data", the path's text.
#include "FileIO/Path.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterPathMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Path>);
    MetaClass* metaClass = new MetaClass;
    metaClass->AddGetSet(String::FromLiteral("Data"), GetMetaData<StringRange>(), 0,
        VariantFunction::FromMethod<&Path::Text>(), VariantFunction::FromMethod<&Path::SetText>());
    meta->Set(metaClass);
}

}

LF_META_DEFINE(Path, "Path", RegisterPathMeta)

}
