#pragma once

// Cue points of a media (with their labels) and the markers a buffer carries for one block.

#include "Base/SeTypes.h"

namespace SE
{
class ISeSourceOwner;
struct SeSampleBuffer;

struct SeMediaMarker
{
    SeUInt32 cueId = 0;
    SeUInt32 position = 0; // sample frames from the start of the data
    char* label = nullptr; // owned, zero-terminated; null when the media has none
};

struct SeBufferMarker
{
    void* instance = nullptr; // the playback instance the marker is reported for
    SeUInt32 offset = 0; // frames into the block
    SeUInt32 cueId = 0;
    SeUInt32 position = 0;
    const char* label = nullptr; // borrowed from the marker table
};

// A source's markers, from the lower-engine pool; the source frees them at Close.
class CSeMarkerTable
{
public:
    CSeMarkerTable() = default;
    ~CSeMarkerTable() { Free(); }
    CSeMarkerTable(const CSeMarkerTable&) = delete;
    CSeMarkerTable& operator=(const CSeMarkerTable&) = delete;

    // n markers with labels null; 52 on failure (count back to 0).
    SERESULT Allocate(SeUInt32 count);
    // Copies length bytes of text with a terminating zero; a failed copy leaves the label null.
    void SetLabel(SeUInt32 index, const char* text, SeUInt32 length);
    // Labels first, then the array.
    void Free();
    // The marker nearest to position (the first of equal distances), or null.
    const SeMediaMarker* FindNearest(SeUInt32 position) const;
    // Attaches the markers of the buffer's valid frames, from blockStart on, for the instance;
    // none when it wants none. Out of memory drops the block's markers.
    void CopyToBuffer(ISeSourceOwner& instance, SeSampleBuffer& buffer, SeUInt32 blockStart) const;
    // Calls the instance back for each marker in [from, to), in table order, when it wants markers.
    void NotifyRange(ISeSourceOwner& instance, SeUInt64 from, SeUInt64 to) const;

    SeUInt32 Count() const { return m_count; }
    SeMediaMarker& operator[](SeUInt32 index) { return m_markers[index]; }
    const SeMediaMarker& operator[](SeUInt32 index) const { return m_markers[index]; }

private:
    SeUInt32 m_count = 0;
    SeMediaMarker* m_markers = nullptr;
};
} // namespace SE
