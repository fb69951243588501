#pragma once
// Writes the one-line value form: ( 1, ( 2, 3 ) ).
#include "Meta/Serializer.h"

namespace Orlavane {

class StringBuilder;

class QuickOutput : public Serializer {
public:
    // Appends to builder, which the caller keeps.
    explicit QuickOutput(StringBuilder& builder);

    bool BeginMember(StringRange name) override;
    bool SerializeValue(StringRange name, const RefVariant& value) override;
    void EndMember() override;

private:
    StringBuilder& m_builder;
    bool m_needComma = false;
};

}
