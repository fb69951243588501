#pragma once
// The number component of one primitive number type.
#include "Meta/Components/MetaNumber.h"
#include "Meta/Primitives/NumberConversion.h"

namespace Orlavane {

template <typename T>
class DerivedMetaNumber final : public MetaNumber {
public:
    double ToDouble(const void* value) override { return static_cast<double>(*static_cast<const T*>(value)); }
    void FromDouble(void* value, double number) override { *static_cast<T*>(value) = NumberFromDouble<T>(number); }
};

}
