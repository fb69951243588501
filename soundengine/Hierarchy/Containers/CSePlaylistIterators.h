#pragma once
// Where a random/sequence container is in its playlist: the next position of a sequence walked
// forward (and back, for ping-pong), or of a random draw that may avoid the latest picks and may
// play every item once per cycle (shuffle). Loops are counted against a loop record when one is
// given (continuous playback); step plays pass none.
#include "Base/CSeArray.h"

namespace SE
{
class CSePlaylist;

struct SeLoopRecord
{
    SeUInt16 remaining = 1;
    bool looping = false;
    bool infinite = false;
};

class CSePlaylistSequenceInfo
{
public:
    // The next position of a playlist of length items; ok turns false when a loop record says
    // the playlist is done.
    SeUInt16 Next(SeUInt16 length, bool restartBackward, bool& ok, SeLoopRecord* loop);

    bool forward = true;
    SeInt16 lastPosition = -1;
};

class CSePlaylistRandomInfo
{
public:
    enum Mode : SeUInt8
    {
        Mode_Standard = 0,
        Mode_Shuffle = 1,
    };

    // Room for a playlist of length items; false when memory runs out.
    bool Init(const CSePlaylist& playlist, SeUInt16 avoidRepeat, bool weighted);
    // Becomes a clone of other (draws already made, history, cycle); false when memory runs out,
    // leaving this one as it was.
    bool CopyFrom(const CSePlaylistRandomInfo& other);

    // The next position; ok turns false when a loop record says the playlist is done.
    SeUInt16 Next(const CSePlaylist& playlist, Mode mode, bool& ok, SeLoopRecord* loop);
    // The position is taken as if it had been drawn now (a walk sent straight to it): out of the
    // avoid-repeat history first, then recorded as a pick.
    void Take(const CSePlaylist& playlist, Mode mode, SeUInt16 position);

private:
    // One bit per position, 64 to a word.
    using BitSet = CSeArray<SeUInt64, 1>;
    static bool Test(const BitSet& set, SeUInt16 position) { return (set[position >> 6] >> (position & 63)) & 1; }
    static void Assign(BitSet& set, SeUInt16 position, bool on)
    {
        const SeUInt64 bit = SeUInt64{1} << (position & 63);
        set[position >> 6] = on ? set[position >> 6] | bit : set[position >> 6] & ~bit;
    }
    // The selectable positions of one word.
    SeUInt64 Selectable(SeUInt32 word, Mode mode) const;
    bool IsSelectable(SeUInt16 position, Mode mode) const
    {
        return (Selectable(position >> 6, mode) >> (position & 63)) & 1;
    }
    // The pick is played, and enters the avoid-repeat history.
    void Record(const CSePlaylist& playlist, Mode mode, SeUInt16 pick);
    // A standard pick enters the avoid-repeat history.
    void Avoid(const CSePlaylist& playlist, SeUInt16 position);
    SeUInt32 Weight(const CSePlaylist& playlist, SeUInt16 position) const;
    void StartCycle(const CSePlaylist& playlist, Mode mode);
    SeUInt16 Draw(const CSePlaylist& playlist, Mode mode);
    // Appends to the history; the oldest entry leaves it when the history is full.
    void Remember(const CSePlaylist& playlist, SeUInt16 position, bool returnUnplayed);

    SeUInt64 m_totalWeight = 0;
    SeUInt64 m_remainingWeight = 0;
    SeUInt16 m_available = 0;
    SeUInt16 m_cycleCount = 0;
    SeUInt16 m_avoidRepeat = 0;
    SeUInt16 m_length = 0;
    bool m_weighted = false;
    CSeArray<SeUInt16, 1> m_history;
    BitSet m_played;
    BitSet m_blocked;
};
} // namespace SE
