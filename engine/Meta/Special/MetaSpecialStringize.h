#pragma once
// A type's own text form: how a value is written into a StringBuilder and read from the front of
// a cursor.
#include "Containers/Range.h"
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class StringBuilder;

class MetaSpecialStringize : public MetaCompBase {
public:
    LF_OBJECT(MetaSpecialStringize)

    // Appends the value's text.
    virtual void ToString(const void* value, StringBuilder& builder) = 0;
    // Reads the value from the front of cursor and moves the cursor past what it used.
    virtual void FromString(void* value, StringRange& cursor) = 0;
};

LF_META_DECLARE(MetaSpecialStringize)

}
