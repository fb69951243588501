#pragma once

// Written by the codebook harvester (tools/SeVorbisCodebooks); entries are only ever appended.

#include "Base/SeTypes.h"

namespace SE
{
extern const SeUInt32 g_SeVorbisCodebookCount;
extern const SeUInt32 g_SeVorbisCodebookOffsets[];
extern const SeUInt8 g_SeVorbisCodebookBytes[];
} // namespace SE
