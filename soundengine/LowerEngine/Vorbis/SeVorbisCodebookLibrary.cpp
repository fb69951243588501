#include "LowerEngine/Vorbis/SeVorbisCodebookLibrary.h"

#include "LowerEngine/Vorbis/SeVorbisCodebookTable.h"

namespace SE
{
SeUInt32 SeVorbisLibraryCount()
{
    return g_SeVorbisCodebookCount;
}

bool SeVorbisLibraryEntry(SeUInt32 index, const SeUInt8*& data, SeUInt32& size)
{
    if (index >= g_SeVorbisCodebookCount)
        return false;
    data = g_SeVorbisCodebookBytes + g_SeVorbisCodebookOffsets[index];
    size = g_SeVorbisCodebookOffsets[index + 1] - g_SeVorbisCodebookOffsets[index];
    return true;
}
} // namespace SE
