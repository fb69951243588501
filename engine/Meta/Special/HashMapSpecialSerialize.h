#pragma once
// The serializer of every reflected HashMap type: each entry's key as the entry's name and its
// value under "!next".
#include "Meta/Special/MetaSpecialSerialize.h"

namespace Orlavane {

class HashMapSpecialSerialize final : public MetaSpecialSerialize {
public:
    bool Serialize(Serializer& serializer, void* map, StringRange name) override;
};

}
