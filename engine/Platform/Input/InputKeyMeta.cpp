// The registration of InputKey: one member, "id".
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Platform/Input/InputKey.h"

namespace Orlavane {

namespace {

void RegisterInputKey(MetaData* meta)
{
    MetaClassBuilder<InputKey> metaClass(meta);
    LF_META_MEMBER(metaClass, id, 0);
}

}

LF_META_DEFINE_POD(InputKey, "InputKey", RegisterInputKey)

}
