#pragma once
// Arithmetic on values of any reflected type, as keyframed tracks use it: numbers (the results
// are doubles), vectors, colours and rotation matrices (through quaternions). Other types hold:
// interpolating gives a copy of the first value, adding or subtracting changes nothing. A second
// value of another kind than the first is reported and changes nothing.
#include "Meta/Variants/Variant.h"

namespace Orlavane {

// The value at t (0 to 1) between a and b.
Variant Interpolate(const Variant& a, const Variant& b, float t);
// value += addition; a matrix is multiplied by addition.
void AddValue(Variant& value, const Variant& addition);
// value -= subtraction; a matrix is multiplied by the inverse of subtraction (a singular one is
// reported and changes nothing).
void SubtractValue(Variant& value, const Variant& subtraction);

}
