#pragma once
// Two texts read and written together in the one-line form: a binding's key name and message.
#include "Containers/String.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

struct StringPair {
    String first;
    String second;
};

LF_META_DECLARE(StringPair)

}
