#pragma once
// Where a random/sequence container is in its playlist: the next position of a sequence walked
// forward (and back, for ping-pong), or of a random draw that may avoid the latest picks and may
// play every item once per cycle (shuffle). Loops are counted against a loop record when one is
// given (continuous playback); step plays pass none.
#include "Base/CSeArray.h"
#include "Hierarchy/Containers/CSePlaylist.h"

namespace SE
{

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
    // One byte per position: a pick sets and clears them, where bits cost shifts and masks.
    using Flag = SeUInt8;
    using Flags = CSeArray<Flag, 1>;

    static bool Test(const Flags& flags, SeUInt16 position) { return flags[position] != 0; }
    static void Assign(Flags& flags, SeUInt16 position, bool on) { flags[position] = on; }
    bool IsSelectable(SeUInt16 position, Mode mode) const
    {
        if (mode == Mode_Shuffle)
            return !Test(m_played, position) && !Test(m_blocked, position);
        return m_avoidRepeat == 0 || !Test(m_blocked, position);
    }

    // The selectable positions of the pool's mode lead the pool; the callers below work in that
    // mode (Next and Take refill the pool when the mode changes).
    void FillPool(Mode mode);
    // Joins or leaves the selectable positions; nothing when already in or out.
    void Enter(SeUInt16 position)
    {
        const SeUInt16 index = m_poolIndex[position];
        if (index >= m_selectable)
            SwapInPool(index, m_selectable++);
    }
    void Leave(SeUInt16 position)
    {
        const SeUInt16 index = m_poolIndex[position];
        if (index < m_selectable)
            SwapInPool(index, --m_selectable);
    }
    void SwapInPool(SeUInt16 a, SeUInt16 b)
    {
        const SeUInt16 first = m_pool[a];
        const SeUInt16 second = m_pool[b];
        m_pool[a] = second;
        m_pool[b] = first;
        m_poolIndex[second] = a;
        m_poolIndex[first] = b;
    }
    // Out of the avoid-repeat block, and selectable again when nothing else holds it.
    void Unblock(SeUInt16 position)
    {
        Assign(m_blocked, position, false);
        if (IsSelectable(position, m_poolMode))
            Enter(position);
    }

    // The avoid-repeat history, oldest first, kept as a ring over the entries of m_history so that
    // the oldest leaves without the others moving.
    SeUInt16 HistoryAt(SeUInt32 index) const
    {
        const SeUInt32 slot = m_historyFirst + index;
        return m_history[slot < m_history.Length() ? slot : slot - m_history.Length()];
    }
    // Appends; false when the history cannot grow.
    bool PushHistory(SeUInt16 position);
    SeUInt16 PopOldestHistory()
    {
        const SeUInt16 oldest = m_history[m_historyFirst];
        m_historyFirst = m_historyFirst + 1 < m_history.Length() ? m_historyFirst + 1 : 0;
        --m_historyCount;
        return oldest;
    }
    void EraseHistory(SeUInt32 index);
    // The ring turned so that the oldest entry is the first.
    void StraightenHistory();

    // The pick is played, and enters the avoid-repeat history; gives the pick back.
    // A shuffle pick that already left the selectable positions says so with left.
    SeUInt16 Record(const CSePlaylist& playlist, Mode mode, SeUInt16 pick, bool left = false);
    SeUInt32 Weight(const CSePlaylist& playlist, SeUInt16 position) const
    {
        return m_weighted ? playlist.Weight(position) : CSePlaylist::DefaultWeight;
    }
    void StartCycle(const CSePlaylist& playlist, Mode mode);
    SeUInt16 Draw(const CSePlaylist& playlist, Mode mode);
    // Draw in shuffle mode, the pick leaving the selectable positions at once.
    SeUInt16 DrawAndLeave(const CSePlaylist& playlist);
    // Draw and Record of an unweighted shuffle with a full history, a selectable position and
    // draws left in the cycle.
    SeUInt16 PlainShufflePick();
    // The weighted part of Draw; the length when nothing is selectable.
    SeUInt16 DrawWeighted(const CSePlaylist& playlist, Mode mode) const;
    // Next when the pool must be refilled or a cycle started.
    SeUInt16 NextAfterPreparing(const CSePlaylist& playlist, Mode mode, bool& ok, SeLoopRecord* loop);
    // A pick leaves the draws left: its count, and its weight for weighted draws (the only ones
    // that read the weight left).
    void Drop(const CSePlaylist& playlist, SeUInt16 pick);
    // Appends to the history; the oldest entry leaves it when the history is full. Both give the
    // position back; the second is Remember while the history is not yet full.
    SeUInt16 Remember(const CSePlaylist& playlist, SeUInt16 position, bool shuffle);
    SeUInt16 RememberWhileFilling(SeUInt16 position, bool shuffle);

    SeUInt64 m_totalWeight = 0;
    SeUInt64 m_remainingWeight = 0;
    SeUInt16 m_available = 0;
    SeUInt16 m_cycleCount = 0;
    SeUInt16 m_avoidRepeat = 0;
    SeUInt16 m_length = 0;
    bool m_weighted = false;
    Mode m_poolMode = Mode_Standard;
    CSeArray<SeUInt16, 1> m_history;
    SeUInt32 m_historyFirst = 0;
    SeUInt32 m_historyCount = 0;
    // The most entries the history keeps: the avoided picks, at least one, fewer than the items.
    SeUInt32 m_historyLimit = 0;
    Flags m_played;
    Flags m_blocked;
    // Every position once, the m_selectable selectable ones first, so that an unweighted draw takes
    // the k-th of them at once instead of counting bits up to it; and each position's place in it.
    CSeArray<SeUInt16, 1> m_pool;
    CSeArray<SeUInt16, 1> m_poolIndex;
    SeUInt16 m_selectable = 0;
};
} // namespace SE
