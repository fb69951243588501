// The registration of the registry's own types: "MetaData" (the composite of the component
// kinds), "MetaData*" (written as the type's name) and "MetaTypeInfo".
#include "Containers/StringBuilder.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Meta/Special/DerivedMetaSpecialStringize.h"
#include "Meta/Variants/VariantFunction.h"
#include "Shared/Bitset.h"

#include "Containers/StringText.h"

namespace Orlavane {

// A record is written as its bare name; no record as an empty quoted name, which reads back as
// null without a lookup.
template <>
struct TextForm<MetaData*> {
    static void Write(MetaData* value, StringBuilder& builder)
    {
        if (value)
            builder.Append(value->Name().Range());
        else
            StringRangeToText(StringRange(), builder);
    }
    static void Read(MetaData*& value, StringRange& cursor)
    {
        StringRange name = StringRangeFromText(cursor);
        value = name.Empty() ? nullptr : MetaData::FindByName(name);
    }
};

namespace {

// A call from data may come without the record, or with a value that is no record (reported where
// it is converted): such a call reads as an empty record.
MetaTypeInfo GetTypeInfo(MetaData* meta)
{
    return meta ? static_cast<MetaTypeInfo>(meta->TypeInfo()) : MetaTypeInfo{};
}

String GetTypeName(MetaData* meta)
{
    return meta ? meta->Name() : String();
}

u32 GetSize(MetaData* meta)
{
    return meta ? meta->Size() : 0;
}

u16 GetID(MetaData* meta)
{
    return meta ? meta->Id() : 0;
}

u32 GetMaxStringEstimate(MetaData* meta)
{
    return meta ? meta->StringEstimate() : 0;
}

bool IsImmortal(MetaData* meta)
{
    return meta && meta->IsImmortal();
}

void RegisterMetaDataMeta(MetaData* meta)
{
    meta->Set(new MetaComposite);
    meta->Set(new DerivedMetaNotInstantiable<MetaData>);
    MetaClassBuilder<MetaData> metaClass(meta);
    metaClass.Function("GetTypeInfo", VariantFunction::FromFunction<&GetTypeInfo>());
    metaClass.Function("GetTypeName", VariantFunction::FromFunction<&GetTypeName>());
    metaClass.Function("GetSize", VariantFunction::FromFunction<&GetSize>());
    metaClass.Function("GetID", VariantFunction::FromFunction<&GetID>());
    metaClass.Function("GetMaxStringEstimate", VariantFunction::FromFunction<&GetMaxStringEstimate>());
    metaClass.Function("IsImmortal", VariantFunction::FromFunction<&IsImmortal>());
    meta->SetTypeInfo(static_cast<u16>(MetaTypeInfo::notBinarySerializeable));
}

void RegisterMetaDataPointerMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaSpecialStringize<MetaData*>);
    meta->Set(new DerivedMetaPrimitiveSerialize<MetaData*>);
}

// The flags' names, from the bit of value 2 on (value 1 has no meaning).
void RegisterMetaTypeInfoMeta(MetaData* meta)
{
    static const char* const names[] = {"immortal", "notBinarySerializeable", "addCompsToSize", "dontVariantInline"};
    RegisterBitsetMeta(meta, names, 4, 1);
}

}

LF_META_DEFINE(MetaData, "MetaData", RegisterMetaDataMeta)
LF_META_DEFINE_POD(MetaData*, "MetaData*", RegisterMetaDataPointerMeta)
LF_META_DEFINE_POD(MetaTypeInfo, "MetaTypeInfo", RegisterMetaTypeInfoMeta)

}
