// The registration of InputKey: one member, "id".
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Platform/InputKey.h"

namespace Orlavane {

namespace {

void RegisterInputKey(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, InputKey, id, 0);
    meta->Set(metaClass);
}

}

LF_META_DEFINE_POD(InputKey, "InputKey", RegisterInputKey)

}
