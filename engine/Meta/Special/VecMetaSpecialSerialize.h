#pragma once
// The serializer of every Array type: the element count (where the format keeps one) and then
// each element under "!next".
#include "Meta/Special/MetaSpecialSerialize.h"

namespace Orlavane {

class VecMetaSpecialSerialize final : public MetaSpecialSerialize {
public:
    bool Serialize(Serializer& serializer, void* array, StringRange name) override;
};

}
