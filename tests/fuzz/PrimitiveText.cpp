// fuzz-target-of: engine
// The text forms of the primitive types, enums and bitsets read from the same text: each reads
// from the front of the cursor and must stay inside it.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Containers/StringBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

#include <cstdint>

namespace PrimitiveTextCases {

using namespace Orlavane;

namespace {

const char* const TypeNames[] = {
    "bool",
    "i8",
    "i16",
    "int",
    "i64",
    "u8",
    "u16",
    "uint",
    "u64",
    "float",
    "double",
    "String",
    "StringRange",
    "MetaData*",
    "MetaTypeInfo",
};

}

LF_FUZZ_TARGET(PrimitiveText, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    FuzzSetup::InputCopy text(data, size);
    for (const char* typeName : TypeNames) {
        MetaData* type = MetaData::TryFindByName(StringRange(typeName));
        if (!type)
            continue;
        StringRange cursor = text.Text();
        Variant value;
        value.SetType(type);
        RefVariant target = RefVariant::FromVariant(value);
        type->FromString(target.GetData(), cursor);
        StringBuilder written;
        written.Grow(64);
        type->ToString(target.GetData(), written);
    }
    return 0;
}

} // namespace PrimitiveTextCases
