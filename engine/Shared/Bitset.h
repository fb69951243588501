#pragma once
// Named bits of bitset types and their text form: the names of the set bits in double quotes,
// separated by " | ".
#include "Containers/Range.h"
#include "Meta/Special/MetaSpecialStringize.h"

#include <cstdint>

namespace Orlavane {

class MetaClass;
class MetaData;

// Adds one constant per name; name i gets the bit 1 << (firstBit + i), so that the text form
// tells the names apart and matches the numbers the engine tests.
void ImplementBitset(const char* const* names, unsigned count, MetaClass& metaClass, unsigned firstBit = 0);
// Registers a 16-bit bitset type: its constants from names, and their text form.
void RegisterBitsetMeta(MetaData* meta, const char* const* names, unsigned count, unsigned firstBit = 0);

void BitsetToString(const MetaClass& metaClass, std::uint16_t value, StringBuilder& builder);
// Reads "name | name ..." and stores the or of their bits. Names are tried in table order as
// prefixes, so a name that begins with an earlier one reads as the earlier one.
void BitsetFromString(const MetaClass& metaClass, StringRange& cursor, std::uint16_t& value);

// The text form of a 16-bit bitset type, through the constants of its MetaClass.
class DerivedMetaBitsetStringize final : public MetaSpecialStringize {
public:
    void ToString(const void* value, StringBuilder& builder) override;
    void FromString(void* value, StringRange& cursor) override;
};

}
