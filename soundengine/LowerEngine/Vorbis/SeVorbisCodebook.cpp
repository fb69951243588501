#include "LowerEngine/Vorbis/SeVorbisCodebook.h"

#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "LowerEngine/Vorbis/SeVorbisBitReader.h"

#include <algorithm>
#include <cmath>

namespace SE
{
namespace
{
SeUInt32 BitReverse(SeUInt32 n)
{
    n = ((n & 0xAAAAAAAA) >> 1) | ((n & 0x55555555) << 1);
    n = ((n & 0xCCCCCCCC) >> 2) | ((n & 0x33333333) << 2);
    n = ((n & 0xF0F0F0F0) >> 4) | ((n & 0x0F0F0F0F) << 4);
    n = ((n & 0xFF00FF00) >> 8) | ((n & 0x00FF00FF) << 8);
    return (n >> 16) | (n << 16);
}

bool ReadLengths(SeVorbisBitReader& reader, SeVorbisCodebook& book)
{
    if (reader.Read(1))
    {
        // Ordered: runs of entries per length, lengths rising from the first.
        SeUInt32 length = reader.Read(5) + 1;
        for (SeUInt32 entry = 0; entry < book.entries;)
        {
            const SeUInt32 count = reader.Read(SeVorbisIlog(book.entries - entry));
            if (length > 32 || count > book.entries - entry || reader.Exhausted())
                return false;
            std::fill(book.lengths + entry, book.lengths + entry + count, static_cast<SeUInt8>(length));
            entry += count;
            ++length;
        }
        return true;
    }
    const SeUInt32 width = reader.Read(3);
    const bool sparse = reader.Read(1) != 0;
    for (SeUInt32 entry = 0; entry < book.entries; ++entry)
    {
        if (sparse && !reader.Read(1))
            continue;
        const SeUInt32 length = reader.Read(width) + 1;
        if (length > 32)
            return false;
        book.lengths[entry] = static_cast<SeUInt8>(length);
    }
    return !reader.Exhausted();
}

// Assigns codewords in entry order, each the lowest free one of its length; false when the lengths
// over-fill the tree.
bool BuildDecoder(SeVorbisArena& arena, SeVorbisCodebook& book)
{
    book.fast = arena.AllocateArray<SeInt16>(1u << SE_VORBIS_FAST_BITS);
    if (!book.fast)
        return false;
    std::fill(book.fast, book.fast + (1u << SE_VORBIS_FAST_BITS), static_cast<SeInt16>(-1));
    SeUInt32 used = 0, longer = 0, first = book.entries;
    for (SeUInt32 e = 0; e < book.entries; ++e)
    {
        if (!book.lengths[e])
            continue;
        used += 1;
        longer += book.lengths[e] > SE_VORBIS_FAST_BITS ? 1 : 0;
        first = std::min(first, e);
    }
    if (used == 0)
        return true;
    if (used == 1)
    {
        book.singleEntry = true;
        book.fast[0] = static_cast<SeInt16>(first);
        return true;
    }
    book.sortedCount = longer;
    book.sortedCodewords = arena.AllocateArray<SeUInt32>(longer + 1);
    book.sortedLengths = arena.AllocateArray<SeUInt8>(longer + 1);
    book.sortedEntries = arena.AllocateArray<SeUInt32>(longer + 1);
    if (!book.sortedCodewords || !book.sortedLengths || !book.sortedEntries)
        return false;

    SeUInt32 available[33] = {};
    SeUInt32 sorted = 0;
    bool firstEntry = true;
    for (SeUInt32 e = 0; e < book.entries; ++e)
    {
        const SeUInt32 length = book.lengths[e];
        if (!length)
            continue;
        SeUInt32 codeword;
        if (firstEntry)
        {
            // The first codeword is all zeros; every level down to its length has its sibling free.
            codeword = 0;
            for (SeUInt32 i = 1; i <= length; ++i)
                available[i] = 1u << (32 - i);
            firstEntry = false;
        }
        else
        {
            SeUInt32 z = length;
            while (z > 0 && !available[z])
                --z;
            if (z == 0)
                return false;
            codeword = available[z];
            available[z] = 0;
            for (SeUInt32 y = length; y > z; --y)
                available[y] = codeword + (1u << (32 - y));
        }
        const SeUInt32 reversed = BitReverse(codeword);
        if (length <= SE_VORBIS_FAST_BITS)
        {
            for (SeUInt32 fill = reversed; fill < (1u << SE_VORBIS_FAST_BITS); fill += 1u << length)
                book.fast[fill] = static_cast<SeInt16>(e);
        }
        else
        {
            book.sortedCodewords[sorted] = reversed;
            book.sortedLengths[sorted] = static_cast<SeUInt8>(length);
            book.sortedEntries[sorted] = e;
            ++sorted;
        }
    }
    return true;
}

bool ReadLookup(SeVorbisBitReader& reader, SeVorbisArena& arena, SeVorbisCodebook& book)
{
    if (!reader.Read(1))
        return true;
    const SeReal32 minimum = SeVorbisFloat(reader.Read(32));
    const SeReal32 delta = SeVorbisFloat(reader.Read(32));
    const SeUInt32 valueBits = reader.Read(4) + 1;
    const bool sequence = reader.Read(1) != 0;
    if (book.dimensions == 0)
        return false;
    const SeUInt32 values = SeVorbisLookup1Values(book.entries, book.dimensions);
    SeUInt32* multiplicands = arena.AllocateArray<SeUInt32>(values);
    book.vectors = static_cast<SeReal32*>(arena.Allocate(sizeof(SeReal32) * book.entries * book.dimensions, 16));
    if (!multiplicands || !book.vectors)
        return false;
    for (SeUInt32 i = 0; i < values; ++i)
        multiplicands[i] = reader.Read(valueBits);
    if (reader.Exhausted())
        return false;
    for (SeUInt32 e = 0; e < book.entries; ++e)
    {
        SeReal32 last = 0.0f;
        SeUInt32 divisor = 1;
        for (SeUInt32 d = 0; d < book.dimensions; ++d)
        {
            const SeUInt32 offset = (e / divisor) % values;
            const SeReal32 value = static_cast<SeReal32>(multiplicands[offset]) * delta + minimum + last;
            book.vectors[static_cast<size_t>(e) * book.dimensions + d] = value;
            if (sequence)
                last = value;
            divisor *= values;
        }
    }
    return true;
}
} // namespace

SeReal32 SeVorbisFloat(SeUInt32 packed)
{
    const double mantissa = packed & 0x1FFFFF;
    const int exponent = static_cast<int>((packed & 0x7FE00000) >> 21);
    const double value = std::ldexp(packed & 0x80000000 ? -mantissa : mantissa, exponent - 788);
    return static_cast<SeReal32>(value);
}

SeUInt32 SeVorbisLookup1Values(SeUInt32 entries, SeUInt32 dimensions)
{
    if (dimensions == 0)
        return 0;
    SeUInt32 r = static_cast<SeUInt32>(std::floor(std::exp(std::log(static_cast<double>(entries)) / dimensions)));
    // Correct any rounding of the root.
    auto power = [dimensions](SeUInt64 base)
    {
        SeUInt64 result = 1;
        for (SeUInt32 i = 0; i < dimensions && result <= 0xFFFFFFFFull; ++i)
            result *= base;
        return result;
    };
    while (r > 0 && power(r) > entries)
        --r;
    while (power(r + 1) <= entries)
        ++r;
    return r;
}

bool UnpackVorbisCodebook(SeVorbisBitReader& reader, SeVorbisArena& arena, SeVorbisCodebook& book)
{
    book = SeVorbisCodebook{};
    book.dimensions = reader.Read(4);
    book.entries = reader.Read(14);
    if (reader.Exhausted() || book.entries == 0)
        return false;
    book.lengths = arena.AllocateArray<SeUInt8>(book.entries);
    if (!book.lengths || !ReadLengths(reader, book) || !BuildDecoder(arena, book))
        return false;
    return ReadLookup(reader, arena, book) && !reader.Exhausted();
}

SeInt32 SeVorbisCodebook::DecodeScalar(SeVorbisBitReader& reader) const
{
    if (singleEntry)
    {
        reader.Skip(1);
        return reader.Exhausted() ? -1 : fast[0];
    }
    const SeUInt32 bits = reader.Peek(SE_VORBIS_FAST_BITS);
    const SeInt32 entry = fast[bits];
    if (entry >= 0)
    {
        reader.Skip(lengths[entry]);
        return reader.Exhausted() ? -1 : entry;
    }
    // Longer codewords: compare the next bits against each one (their count is small).
    const SeUInt32 next = reader.Peek(32);
    for (SeUInt32 i = 0; i < sortedCount; ++i)
    {
        const SeUInt32 length = sortedLengths[i];
        const SeUInt32 mask = length >= 32 ? 0xFFFFFFFFu : (1u << length) - 1;
        if ((next & mask) == (sortedCodewords[i] & mask))
        {
            reader.Skip(length);
            return reader.Exhausted() ? -1 : static_cast<SeInt32>(sortedEntries[i]);
        }
    }
    return -1;
}
} // namespace SE
