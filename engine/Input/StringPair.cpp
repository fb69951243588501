// The registration of StringPair: members "first" and "second", read and written positionally.
#include "Input/StringPair.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"

namespace Orlavane {

namespace {

void RegisterStringPair(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<StringPair>);
    MetaClassBuilder<StringPair> metaClass(meta);
    LF_META_MEMBER(metaClass, first, 0);
    LF_META_MEMBER(metaClass, second, 0);
    meta->Set(new DerivedMetaPrimitiveSerialize<StringPair>);
}

}

LF_META_DEFINE(StringPair, "StringPair", RegisterStringPair)

}
