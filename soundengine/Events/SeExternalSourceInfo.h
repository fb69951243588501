#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// One external source handed to a post: the media that replaces the source with this cookie.
struct SeExternalSourceInfo
{
    SeUInt32 cookie;
    SeCodecID codecId;
    const SeWChar* fileName; // a file by name, or
    void* inMemoryData; // media in memory, when data and size are both given, or
    SeUInt32 inMemorySize;
    SeFileID fileId; // a file by id
};
} // namespace SE
