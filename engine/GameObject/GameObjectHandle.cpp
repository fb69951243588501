#include "GameObject/GameObjectHandle.h"

#include "Containers/ReportError.h"

namespace Orlavane {

namespace {

void RegisterGameObjectHandleMeta(MetaData*)
{
}

}

LF_META_DEFINE_POD(GameObjectHandle, "GameObjectHandle", RegisterGameObjectHandleMeta)

MetaHandleHolder* GameObjectHandle::s_table = nullptr;

void GameObjectHandle::ReportDestroyed()
{
    LF_ERROR("Tried to get destroyed object!");
}

}
