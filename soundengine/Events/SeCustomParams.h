#pragma once

#include "Base/SeTypes.h"
#include "Events/SeExternalSourceArray.h"

namespace SE
{
// What a post carries to its delayed actions and playback instances. Holds one reference on its
// external-source array: copying adds one, assigning swaps the held reference.
struct SeCustomParams
{
    SeCustomParams() = default;
    SeCustomParams(const SeCustomParams& other) { *this = other; }
    ~SeCustomParams() { SetExternalSources(nullptr); }

    SeCustomParams& operator=(const SeCustomParams& other)
    {
        for (SeUInt32 i = 0; i < 3; ++i)
            customWords[i] = other.customWords[i];
        SetExternalSources(other.externalSources);
        playingId = other.playingId;
        return *this;
    }

    // Adds a reference to the new array, then releases the old one.
    void SetExternalSources(SeExternalSourceArray* sources)
    {
        if (sources)
            sources->AddRef();
        if (externalSources)
            externalSources->Release();
        externalSources = sources;
    }

    SeUInt32 customWords[3] = {0, 0, 0};
    SeExternalSourceArray* externalSources = nullptr;
    SePlayingID playingId = SE_INVALID_PLAYING_ID;
};
} // namespace SE
