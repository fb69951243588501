#pragma once

#include "Base/SeTypes.h"
#include "Events/SeExternalSourceInfo.h"

namespace SE
{
// The external sources of one post, shared by its playing id, its delayed actions and its
// playback instances. The count is not atomic: only the posting thread touches it before the post
// is queued, only the audio thread afterwards.
struct SeExternalSourceArray
{
    // A copy of the caller's entries from the default pool, with one reference; file names are
    // copied too. Null when memory runs out or for an empty list.
    static SeExternalSourceArray* Create(SeUInt32 count, const SeExternalSourceInfo* sources);

    void AddRef() { ++refCount; }
    // The last release frees the copied names and the array.
    void Release();

    SeExternalSourceInfo* Entries() { return reinterpret_cast<SeExternalSourceInfo*>(this + 1); }
    const SeExternalSourceInfo* Entries() const { return reinterpret_cast<const SeExternalSourceInfo*>(this + 1); }

    SeInt32 refCount;
    SeUInt32 count;
    // count SeExternalSourceInfo entries follow.

private:
    void FreeNamesAndSelf();
};
} // namespace SE
