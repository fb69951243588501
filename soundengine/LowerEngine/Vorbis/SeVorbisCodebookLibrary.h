#pragma once

// The codebooks built into the engine, in their packed form. The table only ever grows: a media's
// setup names its codebooks by their index here, so an index never changes meaning.

#include "Base/SeTypes.h"

namespace SE
{
inline constexpr SeUInt32 SE_VORBIS_LIBRARY_MAX = 1024;

SeUInt32 SeVorbisLibraryCount();
// The packed bytes of entry index; false past the end.
bool SeVorbisLibraryEntry(SeUInt32 index, const SeUInt8*& data, SeUInt32& size);
} // namespace SE
