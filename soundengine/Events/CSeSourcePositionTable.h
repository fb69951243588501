#pragma once

#include "Base/SeTypes.h"
#include "Platform/CSeLock.h"

namespace SE
{
// What a source reports about its play position.
struct SeSourcePosition
{
    SeInt32 position; // sample frames; -1 unknown
    SeReal32 rate; // playback speed, 1.0 normal
    SeUInt32 duration; // sample frames; 0xFFFFFFFF unknown
    SeUInt32 sampleRate; // 1: unknown
};

// The last play position each playing id's source reported, so that the game's thread can ask for
// it while the audio thread plays. Every access takes the table's lock.
class CSeSourcePositionTable
{
public:
    static constexpr SeUInt32 InitialCapacity = 8;

    CSeSourcePositionTable() = default;
    ~CSeSourcePositionTable() { Term(); }
    CSeSourcePositionTable(const CSeSourcePositionTable&) = delete;
    CSeSourcePositionTable& operator=(const CSeSourcePositionTable&) = delete;

    // SE_InsufficientMemory when the first entries cannot be had.
    SERESULT Init(SeUInt32 initialCapacity);
    void Term();

    // The entry of the playing id, made unknown for that source when absent; null when memory
    // runs out.
    SeSourcePosition* Add(SePlayingID playingId, const void* source);
    // Stores a report; an entry recorded for another source is left alone.
    void UpdatePosition(SePlayingID playingId, const SeSourcePosition& report, const void* source);
    void SetRate(SePlayingID playingId, SeReal32 rate);
    // Removes the entry when that source recorded it.
    void Remove(SePlayingID playingId, const void* source);
    // Removes the entry whoever recorded it (the playing id has ended).
    void RemovePlayingID(SePlayingID playingId);

    // The time of the frame being rendered, taken by the lower engine while the table has entries.
    void StampFrame();
    bool IsEmpty();

    // Milliseconds, extrapolated from the report's time at its rate when asked; SE_Fail (and 0)
    // when the playing id has no known position.
    SERESULT GetSourcePlayPosition(SePlayingID playingId, SeTimeMs& positionMs, bool extrapolate);

private:
    struct Entry
    {
        SePlayingID playingId;
        SeSourcePosition position;
        SeUInt64 timestamp;
        const void* source;
    };

    Entry* Find(SePlayingID playingId);
    Entry* Append(SePlayingID playingId, const void* source);
    void RemoveAt(SeUInt32 index);

    CSePlainLock m_lock;
    Entry* m_entries = nullptr;
    SeUInt32 m_count = 0;
    SeUInt32 m_capacity = 0;
    SeUInt64 m_frameTimestamp = 0;
};

extern CSeSourcePositionTable* g_pPositionTable;
} // namespace SE
