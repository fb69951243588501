#pragma once
// A tag some value types carry; nothing reads it.
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class MetaSpecialProperty final : public MetaCompBase {
public:
    LF_OBJECT(MetaSpecialProperty)
};

LF_META_DECLARE(MetaSpecialProperty)

}
