// fuzz-target-of: engine
// A one-line value read with QuickInput into a value of a type chosen by the first byte.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Containers/StringBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

#include <cstdint>

namespace QuickInputReadCases {

using namespace Orlavane;

namespace {

const char* const TypeNames[] = {
    "Vector",
    "Matrix",
    "IVector2",
    "RGBA",
    "Quaternion",
    "StringArray",
    "Array<float>",
    "Array< uint >",
    "StringVariantMap",
    "Variant",
    "Array<Variant>",
    "StringPair",
};

}

LF_FUZZ_TARGET(QuickInputRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    if (size == 0)
        return 0;
    const char* typeName = TypeNames[data[0] % (sizeof(TypeNames) / sizeof(TypeNames[0]))];
    MetaData* type = MetaData::TryFindByName(StringRange(typeName));
    if (!type)
        return 0;
    FuzzSetup::InputCopy text(data + 1, size - 1);
    StringRange cursor = text.Text();

    Variant value;
    value.SetType(type);
    RefVariant target = RefVariant::FromVariant(value);
    if (!target.GetData())
        return 0;
    type->FromString(target.GetData(), cursor);
    StringBuilder written;
    written.Grow(64);
    type->ToString(target.GetData(), written);
    return 0;
}

} // namespace QuickInputReadCases
