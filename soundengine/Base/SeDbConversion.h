#pragma once

namespace SE
{
// Fast conversions between decibels and linear gain (polynomial approximations, no library
// transcendental functions).

// 10^y; 0 below -37 and for NaN.
float FastPow10(float y);

// Natural logarithm of a positive value (0 reads as about -88).
float FastLn(float v);

// 10^(dB / 20); 0 below -740 dB and for NaN.
float DbToLinear(float dB);

// 20 log10(v); about -764.6 for 0.
float LinearToDb(float v);
} // namespace SE
