#pragma once
// The settings of one level: its music, tagline, layer and a few switches of the game flow.
#include "Containers/String.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class LevelProperties {
public:
    String m_music;
    String m_tagline;
    i32 m_layer = 2;
    bool m_awardsTicket = true;
    bool m_canReturnToHub = true;
    bool m_showTagline = true;
    String m_colorMapping;
    bool m_showCredits = false;
};

LF_META_DECLARE(LevelProperties)

}
