#include "GameObject/LevelProperties.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

// Only the switches that shape what is on screen follow an edited level file at once.
void RegisterLevelPropertiesMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<LevelProperties>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_music, 0);
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_tagline, 0);
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_layer, 0);
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_awardsTicket, 0);
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_canReturnToHub, 0);
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_showTagline, 1);
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_colorMapping, 1);
    LF_META_ADD_MEMBER(metaClass, LevelProperties, m_showCredits, 1);
    meta->Set(metaClass);
}

}

LF_META_DEFINE(LevelProperties, "LevelProperties", RegisterLevelPropertiesMeta)

}
