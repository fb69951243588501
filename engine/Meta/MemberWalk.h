#pragma once
// The member-by-member part of the reflection walk, shared with the plain-value serializer of the
// one-line form.
#include "Containers/Range.h"

namespace Orlavane {

class MetaData;
class Serializer;
class Variant;

// Walks type's raw and getset members under name; a type without any is written through its text
// form when it has one, otherwise as an empty member (and reading it answers false).
bool SerializeMembers(MetaData* type, Serializer& serializer, void* value, StringRange name);

// Whether values of type can be made (not "void", not an abstract or engine-internal type).
bool CanInstantiate(const MetaData* type);

// Makes variant hold a fresh default value of type for reading into; plain data starts as zero
// bytes, so that nothing a previous value left behind shows through members the data omits.
// A type that cannot be made is reported and variant is left empty (false).
bool MakeFreshValue(Variant& variant, MetaData* type);

}
