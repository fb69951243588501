// The registration of StringPair: members "first" and "second", read and written positionally.
#include "Input/StringPair.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"

namespace Orlavane {

namespace {

void RegisterStringPair(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<StringPair>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, StringPair, first, 0);
    LF_META_ADD_MEMBER(metaClass, StringPair, second, 0);
    meta->Set(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<StringPair>);
}

}

LF_META_DEFINE(StringPair, "StringPair", RegisterStringPair)

}
