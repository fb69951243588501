#pragma once
// The playing segments' positions by playing id, each with the clock reading of its last update,
// shared between the audio thread, which writes them, and the game, which reads them.
#include "Base/CSeArray.h"
#include "Music/SeMusicTypes.h"
#include "Platform/CSeLock.h"

namespace SE
{
class SeTimestampedInfoTable
{
public:
    SeTimestampedInfoTable() = default;
    SeTimestampedInfoTable(const SeTimestampedInfoTable&) = delete;
    SeTimestampedInfoTable& operator=(const SeTimestampedInfoTable&) = delete;

    // A zeroed entry stamped now: false when memory runs out.
    bool Add(SePlayingID playingId);
    void Remove(SePlayingID playingId);
    // Nothing when the playing id has no entry.
    void Update(SePlayingID playingId, const SeSegmentInfo& info);
    // False when the playing id has no entry.
    bool Find(SePlayingID playingId, SeSegmentInfo& info, SeInt64& stamp);
    SeUInt32 Count();
    // Frees the storage.
    void Term();

private:
    struct Entry
    {
        SePlayingID playingId;
        SeSegmentInfo info;
        SeInt64 stamp;
    };
    // The index of the playing id's entry, or the length.
    SeUInt32 FindLocked(SePlayingID playingId) const;

    CSePlainLock m_lock;
    // Grows one entry at a time: few segments report their position at once.
    CSeArray<Entry, 1> m_entries;
};
} // namespace SE
