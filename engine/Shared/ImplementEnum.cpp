#include "Shared/ImplementEnum.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Containers/StringText.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

#include <cstdlib>
#include <cstring>

namespace Orlavane {

namespace {

std::uint8_t ConstantValue(const ConstantMember& constant)
{
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(RefVariant::FromVariant(constant.value).ToNumber()));
}

}

void ImplementEnum(const char* const* names, unsigned count, MetaClass& metaClass)
{
    std::uint8_t counter = 0;
    for (unsigned i = 0; i < count; ++i) {
        const char* name = names[i];
        const char* space = std::strchr(name, ' ');
        String stored = String::FromCString(name);
        if (space) {
            stored = String::FromRange(StringRange(name, space - 1));
            const char* equals = std::strchr(space, '=');
            if (!equals)
                ReportError("ImplementEnum", 62, "Expected '=' in valued enum param '%s'", name);
            else
                counter = static_cast<std::uint8_t>(std::strtol(equals + 1, nullptr, 10));
        }
        Variant value;
        value.Set(counter);
        metaClass.AddConstant(stored, value);
        ++counter;
    }
}

void RegisterEnumMeta(MetaData* meta, const char* const* names, unsigned count)
{
    MetaClassBuilder<> metaClass(meta);
    ImplementEnum(names, count, metaClass.Class());
    meta->Set(new DerivedMetaEnumStringize);
}

void EnumToString(const MetaClass& metaClass, std::uint8_t value, StringBuilder& builder)
{
    for (const ConstantMember& constant : metaClass.m_constants) {
        if (ConstantValue(constant) == value) {
            AppendQuoted(builder, constant.name.Range());
            return;
        }
    }
    ReportError("ImplementEnum", 34,
        "Could not find enum name corresponding to value %u in reflection did you forget to IMPLEMENT_ENUM?",
        static_cast<unsigned>(value));
}

void EnumFromString(const MetaData& type, StringRange& cursor, std::uint8_t& value)
{
    String name;
    StringFromText(name, cursor);
    if (const MetaClass* metaClass = type.FindComponent<MetaClass>()) {
        for (const ConstantMember& constant : metaClass->m_constants) {
            if (constant.name == name) {
                value = ConstantValue(constant);
                return;
            }
        }
    }
    ReportError("ImplementEnum", 47, "Enum '%s' did not contain value '%s'", type.Name().CStr(), name.CStr());
}

void DerivedMetaEnumStringize::ToString(const void* value, StringBuilder& builder)
{
    if (const MetaClass* metaClass = m_owner->FindComponent<MetaClass>())
        EnumToString(*metaClass, *static_cast<const std::uint8_t*>(value), builder);
}

void DerivedMetaEnumStringize::FromString(void* value, StringRange& cursor)
{
    EnumFromString(*m_owner, cursor, *static_cast<std::uint8_t*>(value));
}

}
