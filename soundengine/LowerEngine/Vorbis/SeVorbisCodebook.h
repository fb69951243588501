#pragma once

// A Vorbis codebook in the engine's packed form: codeword lengths (ordered runs or an explicit
// list), then, for vector books, the lookup-type-1 values. Decoding goes through a table of the
// next 10 bits, then a walk over the longer codewords.

#include "Base/SeTypes.h"

namespace SE
{
class SeVorbisArena;
class SeVorbisBitReader;

inline constexpr SeUInt32 SE_VORBIS_FAST_BITS = 10;

struct SeVorbisCodebook
{
    SeUInt32 dimensions = 0;
    SeUInt32 entries = 0;
    SeUInt8* lengths = nullptr; // per entry, 0 = unused
    SeInt16* fast = nullptr; // 1 << FAST_BITS: the entry of a short codeword, or -1
    SeUInt32 sortedCount = 0; // codewords longer than FAST_BITS
    SeUInt32* sortedCodewords = nullptr; // bit-reversed, ascending
    SeUInt8* sortedLengths = nullptr;
    SeUInt32* sortedEntries = nullptr;
    SeReal32* vectors = nullptr; // entries x dimensions, for vector books
    bool singleEntry = false; // one used entry: one bit, whatever its value

    // -1 for a bad codeword or an exhausted reader.
    SeInt32 DecodeScalar(SeVorbisBitReader& reader) const;
    const SeReal32* Vector(SeUInt32 entry) const { return vectors + static_cast<size_t>(entry) * dimensions; }
};

// Unpacks one packed codebook into the arena; false when it is malformed or the arena is full.
bool UnpackVorbisCodebook(SeVorbisBitReader& reader, SeVorbisArena& arena, SeVorbisCodebook& book);

// The Vorbis 32-bit float: 21-bit mantissa, 10-bit exponent biased by 788, sign.
SeReal32 SeVorbisFloat(SeUInt32 packed);

// Largest r with r^dimensions <= entries.
SeUInt32 SeVorbisLookup1Values(SeUInt32 entries, SeUInt32 dimensions);
} // namespace SE
