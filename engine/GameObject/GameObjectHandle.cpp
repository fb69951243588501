#include "GameObject/GameObjectHandle.h"

#include "GameObject/GameObject.h"
#include "Meta/MetaHandleHolder.h"
#include "Shared/ReportError.h"

namespace Orlavane {

namespace {

void RegisterGameObjectHandleMeta(MetaData*)
{
}

MetaHandleHolder* ObjectTable()
{
    return GetMetaData<GameObject>()->FindComponent<MetaHandleHolder>();
}

}

LF_META_DEFINE_POD(GameObjectHandle, "GameObjectHandle", RegisterGameObjectHandleMeta)

bool GameObjectHandle::IsValid() const
{
    MetaHandleHolder* table = ObjectTable();
    return table && table->Get(m_id, m_index) != nullptr;
}

GameObject* GameObjectHandle::Get() const
{
    MetaHandleHolder* table = ObjectTable();
    void* object = table ? table->Get(m_id, m_index) : nullptr;
    if (!object) {
        LF_ERROR("Tried to get destroyed object!");
        return nullptr;
    }
    return static_cast<GameObject*>(object);
}

}
