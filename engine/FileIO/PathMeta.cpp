// The registration of Path: one property, "Data", the path's text.
#include "FileIO/Path.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterPathMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Path>);
    MetaClassBuilder<Path> metaClass(meta);
    metaClass.GetSet<&Path::Text, &Path::SetText>("Data", 0);
}

}

LF_META_DEFINE(Path, "Path", RegisterPathMeta)

}
