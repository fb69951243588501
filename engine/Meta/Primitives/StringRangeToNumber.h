#pragma once
// The number component of "StringRange": a text argument read as a number.
#include "Meta/Components/MetaNumber.h"

namespace Orlavane {

class StringRangeToNumber final : public MetaNumber {
public:
    // The range's text read with the number reading of "double".
    double ToDouble(const void* value) override;
    // A range cannot hold a number: reports and changes nothing.
    void FromDouble(void* value, double number) override;
};

}
