#include "GameObject/LevelProperties.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

// Only the switches that shape what is on screen follow an edited level file at once.
void RegisterLevelPropertiesMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<LevelProperties>);
    MetaClassBuilder<LevelProperties> metaClass(meta);
    LF_META_MEMBER(metaClass, m_music, 0);
    LF_META_MEMBER(metaClass, m_tagline, 0);
    LF_META_MEMBER(metaClass, m_layer, 0);
    LF_META_MEMBER(metaClass, m_awardsTicket, 0);
    LF_META_MEMBER(metaClass, m_canReturnToHub, 0);
    LF_META_MEMBER(metaClass, m_showTagline, 1);
    LF_META_MEMBER(metaClass, m_colorMapping, 1);
    LF_META_MEMBER(metaClass, m_showCredits, 1);
}

}

LF_META_DEFINE(LevelProperties, "LevelProperties", RegisterLevelPropertiesMeta)

}
