#pragma once
// Named constants of enum types and their text form: an enum value is written as its name in
// double quotes and read back by exact name.
#include "Containers/Range.h"
#include "Meta/Special/MetaSpecialStringize.h"

#include <cstdint>

namespace Orlavane {

class MetaClass;
class MetaData;

// Adds one constant per name, valued 0, 1, 2, ... in table order. A name written "name = 5" sets
// the counter to 5 for itself and the names after it.
void ImplementEnum(const char* const* names, unsigned count, MetaClass& metaClass);
// Registers a one-byte enum type: its constants from names, and their text form.
void RegisterEnumMeta(MetaData* meta, const char* const* names, unsigned count);

// Appends the quoted name of the first constant of value; an unknown value reports and appends
// nothing.
void EnumToString(const MetaClass& metaClass, std::uint8_t value, StringBuilder& builder);
// Reads a name (quoted or not) and stores its constant's value; an unknown name reports and
// leaves value unchanged.
void EnumFromString(const MetaData& type, StringRange& cursor, std::uint8_t& value);

// The text form of a one-byte enum type, through the constants of its MetaClass.
class DerivedMetaEnumStringize final : public MetaSpecialStringize {
public:
    void ToString(const void* value, StringBuilder& builder) override;
    void FromString(void* value, StringRange& cursor) override;
};

}
