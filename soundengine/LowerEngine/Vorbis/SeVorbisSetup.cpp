#include "LowerEngine/Vorbis/SeVorbisSetup.h"

#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "LowerEngine/Vorbis/SeVorbisBitReader.h"
#include "LowerEngine/Vorbis/SeVorbisCodebookLibrary.h"

#include <algorithm>

namespace SE
{
namespace
{
bool UnpackCodebooks(SeVorbisBitReader& reader, SeVorbisArena& arena, SeVorbisSetup& setup)
{
    setup.codebookCount = reader.Read(8) + 1;
    setup.codebooks = arena.AllocateArray<SeVorbisCodebook>(setup.codebookCount);
    if (!setup.codebooks)
        return false;
    for (SeUInt32 i = 0; i < setup.codebookCount; ++i)
    {
        const SeUInt32 index = reader.Read(10);
        const SeUInt8* data = nullptr;
        SeUInt32 size = 0;
        if (reader.Exhausted() || !SeVorbisLibraryEntry(index, data, size))
            return false;
        SeVorbisBitReader book(data, size);
        if (!UnpackVorbisCodebook(book, arena, setup.codebooks[i]))
            return false;
    }
    return true;
}

bool UnpackFloor(SeVorbisBitReader& reader, const SeVorbisSetup& setup, SeVorbisFloor1& floor)
{
    floor.partitions = reader.Read(5);
    SeInt32 maxClass = -1;
    for (SeUInt32 i = 0; i < floor.partitions; ++i)
    {
        floor.partitionClass[i] = static_cast<SeUInt8>(reader.Read(4));
        maxClass = std::max<SeInt32>(maxClass, floor.partitionClass[i]);
    }
    for (SeInt32 c = 0; c <= maxClass; ++c)
    {
        floor.classDimensions[c] = static_cast<SeUInt8>(reader.Read(3) + 1);
        floor.classSubclasses[c] = static_cast<SeUInt8>(reader.Read(2));
        if (floor.classSubclasses[c])
        {
            floor.classMasterbook[c] = static_cast<SeUInt8>(reader.Read(8));
            if (floor.classMasterbook[c] >= setup.codebookCount)
                return false;
        }
        for (SeUInt32 k = 0; k < (1u << floor.classSubclasses[c]); ++k)
        {
            const SeInt32 book = static_cast<SeInt32>(reader.Read(8)) - 1;
            if (book >= static_cast<SeInt32>(setup.codebookCount))
                return false;
            floor.subclassBooks[c][k] = static_cast<SeInt16>(book);
        }
    }
    floor.multiplier = reader.Read(2) + 1;
    const SeUInt32 rangeBits = reader.Read(4);
    floor.x[0] = 0;
    floor.x[1] = static_cast<SeUInt16>(1u << rangeBits);
    floor.values = 2;
    for (SeUInt32 i = 0; i < floor.partitions; ++i)
    {
        const SeUInt32 dimensions = floor.classDimensions[floor.partitionClass[i]];
        for (SeUInt32 j = 0; j < dimensions; ++j)
        {
            if (floor.values >= SE_VORBIS_FLOOR1_MAX_VALUES)
                return false;
            floor.x[floor.values++] = static_cast<SeUInt16>(reader.Read(rangeBits));
        }
    }
    if (reader.Exhausted())
        return false;
    // Rising x (a stable sort; repeated values are refused), and each point's neighbours among
    // the points before it.
    for (SeUInt32 i = 0; i < floor.values; ++i)
        floor.sorted[i] = static_cast<SeUInt8>(i);
    std::stable_sort(
        floor.sorted, floor.sorted + floor.values, [&](SeUInt8 a, SeUInt8 b) { return floor.x[a] < floor.x[b]; });
    for (SeUInt32 i = 1; i < floor.values; ++i)
        if (floor.x[floor.sorted[i]] == floor.x[floor.sorted[i - 1]])
            return false;
    for (SeUInt32 i = 2; i < floor.values; ++i)
    {
        SeInt32 low = -1, high = -1;
        for (SeUInt32 j = 0; j < i; ++j)
        {
            if (floor.x[j] < floor.x[i] && (low < 0 || floor.x[j] > floor.x[low]))
                low = static_cast<SeInt32>(j);
            if (floor.x[j] > floor.x[i] && (high < 0 || floor.x[j] < floor.x[high]))
                high = static_cast<SeInt32>(j);
        }
        floor.low[i] = static_cast<SeUInt8>(low);
        floor.high[i] = static_cast<SeUInt8>(high);
    }
    return true;
}

bool IsVectorBook(const SeVorbisSetup& setup, SeUInt32 book)
{
    return book < setup.codebookCount && setup.codebooks[book].vectors;
}

bool UnpackResidue(SeVorbisBitReader& reader, const SeVorbisSetup& setup, SeVorbisResidue& residue)
{
    residue.type = reader.Read(2);
    residue.begin = reader.Read(24);
    residue.end = reader.Read(24);
    residue.partitionSize = reader.Read(24) + 1;
    residue.classifications = reader.Read(6) + 1;
    residue.classbook = reader.Read(8);
    if (residue.type > 2 || residue.classbook >= setup.codebookCount
        || setup.codebooks[residue.classbook].dimensions == 0)
        return false;
    SeUInt8 cascade[64] = {};
    for (SeUInt32 c = 0; c < residue.classifications; ++c)
    {
        SeUInt32 bits = reader.Read(3);
        if (reader.Read(1))
            bits |= reader.Read(5) << 3;
        cascade[c] = static_cast<SeUInt8>(bits);
    }
    for (SeUInt32 c = 0; c < residue.classifications; ++c)
    {
        for (SeUInt32 pass = 0; pass < 8; ++pass)
        {
            residue.books[c][pass] = -1;
            if (cascade[c] & (1u << pass))
            {
                const SeUInt32 book = reader.Read(8);
                if (!IsVectorBook(setup, book))
                    return false;
                residue.books[c][pass] = static_cast<SeInt16>(book);
            }
        }
    }
    return !reader.Exhausted();
}

bool UnpackMapping(SeVorbisBitReader& reader, const SeVorbisSetup& setup, SeVorbisMapping& mapping)
{
    mapping.submaps = reader.Read(1) ? reader.Read(4) + 1 : 1;
    if (reader.Read(1))
    {
        mapping.couplingSteps = reader.Read(8) + 1;
        const SeUInt32 bits = SeVorbisIlog(setup.channels - 1);
        for (SeUInt32 i = 0; i < mapping.couplingSteps; ++i)
        {
            mapping.magnitude[i] = static_cast<SeUInt8>(reader.Read(bits));
            mapping.angle[i] = static_cast<SeUInt8>(reader.Read(bits));
            if (mapping.magnitude[i] == mapping.angle[i] || mapping.magnitude[i] >= setup.channels
                || mapping.angle[i] >= setup.channels)
                return false;
        }
    }
    if (reader.Read(2) != 0)
        return false;
    if (mapping.submaps > 1)
    {
        for (SeUInt32 ch = 0; ch < setup.channels; ++ch)
        {
            mapping.mux[ch] = static_cast<SeUInt8>(reader.Read(4));
            if (mapping.mux[ch] >= mapping.submaps)
                return false;
        }
    }
    for (SeUInt32 s = 0; s < mapping.submaps; ++s)
    {
        reader.Read(8);
        mapping.submapFloor[s] = static_cast<SeUInt8>(reader.Read(8));
        mapping.submapResidue[s] = static_cast<SeUInt8>(reader.Read(8));
        if (mapping.submapFloor[s] >= setup.floorCount || mapping.submapResidue[s] >= setup.residueCount)
            return false;
    }
    return !reader.Exhausted();
}
} // namespace

int UnpackVorbisInfo(SeVorbisSetup& setup, SeUInt32 shortLog2, SeUInt32 longLog2)
{
    if (shortLog2 < 8 || longLog2 > 12 || shortLog2 > longLog2)
        return SE_VORBIS_BAD_HEADER;
    setup.shortSize = 1u << shortLog2;
    setup.longSize = 1u << longLog2;
    return 0;
}

int UnpackVorbisSetup(
    SeVorbisSetup& setup, SeUInt32 channels, const SeUInt8* packet, SeUInt32 size, SeVorbisArena& arena)
{
    if (channels == 0 || channels > SE_VORBIS_MAX_CHANNELS || !packet || setup.longSize == 0)
        return SE_VORBIS_BAD_SETUP;
    setup.channels = channels;
    SeVorbisBitReader reader(packet, size);
    if (!UnpackCodebooks(reader, arena, setup))
        return SE_VORBIS_BAD_SETUP;

    setup.floorCount = reader.Read(6) + 1;
    setup.floors = arena.AllocateArray<SeVorbisFloor1>(setup.floorCount);
    if (!setup.floors)
        return SE_VORBIS_BAD_SETUP;
    for (SeUInt32 i = 0; i < setup.floorCount; ++i)
        if (!UnpackFloor(reader, setup, setup.floors[i]))
            return SE_VORBIS_BAD_SETUP;

    setup.residueCount = reader.Read(6) + 1;
    setup.residues = arena.AllocateArray<SeVorbisResidue>(setup.residueCount);
    if (!setup.residues)
        return SE_VORBIS_BAD_SETUP;
    for (SeUInt32 i = 0; i < setup.residueCount; ++i)
        if (!UnpackResidue(reader, setup, setup.residues[i]))
            return SE_VORBIS_BAD_SETUP;

    setup.mappingCount = reader.Read(6) + 1;
    setup.mappings = arena.AllocateArray<SeVorbisMapping>(setup.mappingCount);
    if (!setup.mappings)
        return SE_VORBIS_BAD_SETUP;
    for (SeUInt32 i = 0; i < setup.mappingCount; ++i)
        if (!UnpackMapping(reader, setup, setup.mappings[i]))
            return SE_VORBIS_BAD_SETUP;

    setup.modeCount = reader.Read(6) + 1;
    for (SeUInt32 i = 0; i < setup.modeCount; ++i)
    {
        setup.modes[i].blockFlag = reader.Read(1) != 0;
        setup.modes[i].mapping = reader.Read(8);
        if (setup.modes[i].mapping >= setup.mappingCount)
            return SE_VORBIS_BAD_SETUP;
    }
    return reader.Exhausted() ? SE_VORBIS_BAD_SETUP : 0;
}
} // namespace SE
