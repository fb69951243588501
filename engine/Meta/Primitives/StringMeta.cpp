// The registrations of the text types: String, StringRange, StringBuilder and the array of
// Strings.
#include "Containers/StringBuilder.h"
#include "Containers/StringText.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/Primitives/StringRangeToNumber.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Meta/Special/DerivedMetaSpecialStringize.h"
#include "Meta/Special/MetaSpecialProperty.h"

namespace Orlavane {

template <>
struct TextForm<String> {
    static void Write(const String& value, StringBuilder& builder) { StringToText(value, builder); }
    static void Read(String& value, StringRange& cursor) { StringFromText(value, cursor); }
};

template <>
struct TextForm<StringRange> {
    static void Write(StringRange value, StringBuilder& builder) { StringRangeToText(value, builder); }
    static void Read(StringRange& value, StringRange& cursor) { value = StringRangeFromText(cursor); }
};

namespace {

constexpr u16 NotBinarySerializeable = static_cast<u16>(MetaTypeInfo::notBinarySerializeable);

void RegisterStringMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<String>);
    meta->Set(new DerivedMetaSpecialStringize<String>);
    meta->Set(new DerivedMetaPrimitiveSerialize<String>);
    meta->Set(new MetaSpecialProperty);
    meta->Set(new MetaSpecialProperty);
    meta->SetTypeInfo(NotBinarySerializeable);
    GetMetaData<StringArray>()->Set(new MetaSpecialProperty);
}

void RegisterStringRangeMeta(MetaData* meta)
{
    meta->SetTypeInfo(NotBinarySerializeable);
    meta->Set(new DerivedMetaPrimitiveSerialize<StringRange>);
    meta->Set(new DerivedMetaSpecialStringize<StringRange>);
    meta->Set(new StringRangeToNumber);
}

void RegisterStringBuilderMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<StringBuilder>);
}

}

LF_META_DEFINE_POD(StringRange, "StringRange", RegisterStringRangeMeta)
LF_META_DEFINE(String, "String", RegisterStringMeta)
LF_META_DEFINE(StringBuilder, "StringBuilder", RegisterStringBuilderMeta)
LF_META_DEFINE(StringArray, "StringArray", RegisterArrayMeta<String>)
LF_META_DEFINE_EXTRA(StringArray, "Array<String>", false, RegisterArrayMeta<String>)

}
