#pragma once
// Writes a value as the members in which it differs from a reference value of the same type, the
// form in which levels store placed objects against their prototypes. The decision is made per
// value, from the two values' text forms; nothing shared by the type (its member records) is
// changed while writing, so other serializations may run at the same time.
#include "Containers/Range.h"

namespace Orlavane {

class MetaData;
class Serializer;

class DifferenceWriter {
public:
    // serializer must be writing.
    explicit DifferenceWriter(Serializer& serializer) : m_serializer(serializer) {}

    // Whether the two values of type have the same one-line text form.
    static bool SameText(MetaData* type, const void* value, const void* reference);

    // Writes value under name holding only what differs from reference, and answers whether
    // anything was written (nothing is, when the texts are equal). A value written whole: one that
    // its type writes as a single leaf (numbers, text, vectors, matrices, colours) or through a
    // serializer of its own (arrays, maps, instances), one without members, and a property's value,
    // which reading rebuilds from a fresh value rather than from the reference. A record with
    // members is written member by member, leaving out the members found equal, at every depth.
    bool Write(MetaData* type, void* value, void* reference, StringRange name);

private:
    Serializer& m_serializer;
};

}
