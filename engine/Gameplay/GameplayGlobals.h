#pragma once
// The named tuning values of game-play, read from "GameplayGlobals.trr": a map from a key to a
// value of any reflected type.
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Meta/MetaOf.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

using StringVariantMap = HashMap<String, Variant>;

class GameplayGlobalsImpl {
public:
    StringVariantMap m_data;
};

// The values of "GameplayGlobals.trr"; null, reported, when the file is missing or holds
// something else.
GameplayGlobalsImpl* GetGameplayGlobals();
// The value of key; an empty value, reported, when there is none.
Variant GetGameplayGlobal(const String& key);
// The value of key as a number of seconds above 0; fallback, reported, when it is missing or
// is not such a number.
float GetGameplayGlobalSeconds(const String& key, float fallback);

LF_META_DECLARE(StringVariantMap)
LF_META_DECLARE(GameplayGlobalsImpl)

}
