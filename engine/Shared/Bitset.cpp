#include "Shared/Bitset.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"
#include "Shared/Parser.h"

#include <cstring>

namespace Orlavane {

namespace {

int ConstantBits(const ConstantMember& constant)
{
    return static_cast<int>(RefVariant::FromVariant(constant.value).ToNumber());
}

}

void ImplementBitset(const char* const* names, unsigned count, MetaClass& metaClass, unsigned firstBit)
{
    for (unsigned i = 0; i < count; ++i) {
        Variant value;
        value.Set(static_cast<int>(1u << (firstBit + i)));
        metaClass.AddConstant(String::FromCString(names[i]), value);
    }
}

void RegisterBitsetMeta(MetaData* meta, const char* const* names, unsigned count, unsigned firstBit)
{
    MetaClassBuilder<> metaClass(meta);
    ImplementBitset(names, count, metaClass.Class(), firstBit);
    meta->Set(new DerivedMetaBitsetStringize);
}

void BitsetToString(const MetaClass& metaClass, std::uint16_t value, StringBuilder& builder)
{
    builder.Append('"');
    bool any = false;
    for (const ConstantMember& constant : metaClass.m_constants) {
        if (ConstantBits(constant) & value) {
            builder.Append(constant.name.Range());
            builder.Append(StringRange(" | "));
            any = true;
        }
    }
    if (any)
        builder.Shrink(3);
    builder.Append('"');
}

void BitsetFromString(const MetaClass& metaClass, StringRange& cursor, std::uint16_t& value)
{
    Parser parser(cursor);
    if (!parser.Match(StringRange("\"")))
        ReportError("Bitset", 44, "Expected opening quatations for bitset!");
    parser.SkipWhitespace();
    int bits = 0;
    bool matched = true;
    while (matched) {
        matched = false;
        for (const ConstantMember& constant : metaClass.m_constants) {
            if (!parser.Match(constant.name.Range()))
                continue;
            bits |= ConstantBits(constant);
            parser.SkipWhitespace();
            parser.Match(StringRange("|"));
            parser.SkipWhitespace();
            matched = true;
            break;
        }
    }
    value = static_cast<std::uint16_t>(bits);
    if (!parser.Match(StringRange("\""))) {
        StringRange rest = parser.Remaining();
        StringRange offending = rest;
        parser.ReadUntil('"', offending);
        ReportError("Bitset", 81,
            "Unexpected values for bitset \"%.*s\"\nDid you forget a closing quatation or are the bitset names incorrect?!",
            static_cast<int>(offending.Size()), offending.first);
    }
    parser.SkipWhitespace();
    cursor = parser.Remaining();
}

void DerivedMetaBitsetStringize::ToString(const void* value, StringBuilder& builder)
{
    if (const MetaClass* metaClass = m_owner->FindComponent<MetaClass>())
        BitsetToString(*metaClass, *static_cast<const std::uint16_t*>(value), builder);
}

void DerivedMetaBitsetStringize::FromString(void* value, StringRange& cursor)
{
    if (const MetaClass* metaClass = m_owner->FindComponent<MetaClass>())
        BitsetFromString(*metaClass, cursor, *static_cast<std::uint16_t*>(value));
}

}
