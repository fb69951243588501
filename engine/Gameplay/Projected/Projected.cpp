#include "Gameplay/Projected/Projected.h"

#include "GameObject/ComponentRegistration.h"
#include "Meta/MetaClass.h"

namespace Orlavane {

namespace {

void RegisterProjectedMeta(MetaData* meta)
{
    RegisterComponent<Projected>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, Projected, m_id, 0);
    LF_META_ADD_MEMBER(metaClass, Projected, m_meshFile, 0);
    meta->Set(metaClass);
}

}

LF_META_DEFINE(Projected, "Projected", RegisterProjectedMeta)

}
