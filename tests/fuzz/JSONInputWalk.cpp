// fuzz-target-of: engine
// A ".trr" text read through the reflection walk and written back: first as a typed value whose
// type the text names, then as a map of typed values and as an array of strings.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Meta/MetaData.h"
#include "Serialization/TrrRewrite.h"

#include <cstdint>

namespace JSONInputWalkCases {

using namespace Orlavane;

LF_FUZZ_TARGET(JSONInputWalk, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    if (size == 0)
        return 0;
    FuzzSetup::InputCopy text(data, size);
    StringRange range = text.Text();
    RewriteTrr(range, nullptr);
    RewriteTrr(range, MetaData::TryFindByName(StringRange("StringVariantMap")));
    RewriteTrr(range, MetaData::TryFindByName(StringRange("StringArray")));
    return 0;
}

} // namespace JSONInputWalkCases
