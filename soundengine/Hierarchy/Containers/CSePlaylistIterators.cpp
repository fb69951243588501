#include "Hierarchy/Containers/CSePlaylistIterators.h"

#include "Hierarchy/Containers/CSePlaylist.h"
#include "Platform/SeRandom.h"

#include <algorithm>

namespace SE
{
namespace
{
// One loop of the playlist is over: false when the record says it was the last.
bool CountLoop(SeLoopRecord* loop)
{
    if (!loop)
        return true;
    if (!loop->looping)
        return false;
    if (loop->infinite)
        return true;
    return loop->remaining-- > 1;
}
} // namespace

SeUInt16 CSePlaylistSequenceInfo::Next(SeUInt16 length, bool restartBackward, bool& ok, SeLoopRecord* loop)
{
    ok = true;
    const SeInt32 last = lastPosition;
    SeInt32 next;
    if (forward)
    {
        if (last + 1 < length)
        {
            next = last + 1;
        }
        else if (restartBackward && length > 1)
        {
            next = last - 1;
            forward = false;
        }
        else
        {
            next = 0;
            ok = CountLoop(loop);
        }
    }
    else if (last > 0)
    {
        next = last - 1;
    }
    else
    {
        next = std::min<SeInt32>(1, length - 1);
        forward = true;
        ok = CountLoop(loop);
    }
    lastPosition = static_cast<SeInt16>(next);
    return static_cast<SeUInt16>(next);
}

bool CSePlaylistRandomInfo::Init(const CSePlaylist& playlist, SeUInt16 avoidRepeat, bool weighted)
{
    m_length = playlist.Length();
    m_avoidRepeat = avoidRepeat;
    m_weighted = weighted;
    m_totalWeight = weighted ? playlist.TotalWeight() : static_cast<SeUInt64>(m_length) * CSePlaylist::DefaultWeight;
    m_remainingWeight = m_totalWeight;
    m_available = m_length;
    m_cycleCount = m_length;
    m_historyLimit = std::min<SeUInt32>(std::max<SeUInt16>(avoidRepeat, 1), m_length - 1u);
    if (!m_played.Reserve(m_length) || !m_blocked.Reserve(m_length)
        || !m_history.Reserve(std::min<SeUInt16>(avoidRepeat, 4)) || !m_pool.Reserve(m_length)
        || !m_poolIndex.Reserve(m_length))
        return false;
    // Nothing is played or blocked yet: every position is selectable in either mode.
    for (SeUInt16 i = 0; i < m_length; ++i)
    {
        m_played.AddLast(Flag{0});
        m_blocked.AddLast(Flag{0});
        m_pool.AddLast(i);
        m_poolIndex.AddLast(i);
    }
    m_selectable = m_length;
    return true;
}

bool CSePlaylistRandomInfo::CopyFrom(const CSePlaylistRandomInfo& other)
{
    if (!m_history.Reserve(other.m_history.Length()) || !m_played.Reserve(other.m_played.Length())
        || !m_blocked.Reserve(other.m_blocked.Length()) || !m_pool.Reserve(other.m_pool.Length())
        || !m_poolIndex.Reserve(other.m_poolIndex.Length()))
        return false;
    m_history.RemoveAll();
    m_played.RemoveAll();
    m_blocked.RemoveAll();
    m_pool.RemoveAll();
    m_poolIndex.RemoveAll();
    for (SeUInt16 position : other.m_history)
        m_history.AddLast(position);
    for (Flag played : other.m_played)
        m_played.AddLast(played);
    for (Flag blocked : other.m_blocked)
        m_blocked.AddLast(blocked);
    for (SeUInt32 i = 0; i < other.m_pool.Length(); ++i)
    {
        m_pool.AddLast(other.m_pool[i]);
        m_poolIndex.AddLast(other.m_poolIndex[i]);
    }
    m_historyFirst = other.m_historyFirst;
    m_historyCount = other.m_historyCount;
    m_historyLimit = other.m_historyLimit;
    m_selectable = other.m_selectable;
    m_totalWeight = other.m_totalWeight;
    m_remainingWeight = other.m_remainingWeight;
    m_available = other.m_available;
    m_cycleCount = other.m_cycleCount;
    m_avoidRepeat = other.m_avoidRepeat;
    m_length = other.m_length;
    m_weighted = other.m_weighted;
    m_poolMode = other.m_poolMode;
    return true;
}

void CSePlaylistRandomInfo::FillPool(Mode mode)
{
    m_poolMode = mode;
    m_selectable = 0;
    for (SeUInt16 i = 0; i < m_length; ++i)
    {
        if (IsSelectable(i, mode))
            Enter(i);
    }
}

inline bool CSePlaylistRandomInfo::PushHistory(SeUInt16 position)
{
    if (m_historyCount < m_history.Length())
    {
        SeUInt32 slot = m_historyFirst + m_historyCount;
        if (slot >= m_history.Length())
            slot -= m_history.Length();
        m_history[slot] = position;
        ++m_historyCount;
        return true;
    }
    // Every entry is in use: the new one goes after them, the array growing when it is full.
    StraightenHistory();
    if (!m_history.AddLast(position))
        return false;
    ++m_historyCount;
    return true;
}

void CSePlaylistRandomInfo::EraseHistory(SeUInt32 index)
{
    StraightenHistory();
    m_history.Erase(index);
    --m_historyCount;
}

void CSePlaylistRandomInfo::StraightenHistory()
{
    if (m_historyFirst == 0)
        return;
    // The live entries follow the first one round the ring: turned, they lead the array.
    std::rotate(m_history.begin(), m_history.begin() + m_historyFirst, m_history.end());
    m_historyFirst = 0;
}

void CSePlaylistRandomInfo::StartCycle(const CSePlaylist& playlist, Mode mode)
{
    m_cycleCount = m_length;
    for (Flag& played : m_played)
        played = Flag{0};
    if (mode == Mode_Shuffle)
    {
        // Every position is selectable again but those the history still blocks.
        m_selectable = m_length;
        for (SeUInt16 i = 0; i < m_length; ++i)
        {
            if (Test(m_blocked, i))
                Leave(i);
        }
    }
    m_available = m_length;
    if (mode == Mode_Shuffle)
    {
        m_remainingWeight = m_totalWeight;
        for (SeUInt32 i = 0; i < m_historyCount; ++i)
            m_remainingWeight -= Weight(playlist, HistoryAt(i));
    }
    m_available = static_cast<SeUInt16>(m_available - std::min<SeUInt32>(m_available, m_historyCount));
}

// Out of line: the unweighted draw needs neither its registers nor its code.
[[gnu::noinline]] SeUInt16 CSePlaylistRandomInfo::DrawWeighted(const CSePlaylist& playlist, Mode mode) const
{
    const SeUInt64 target = (static_cast<SeUInt64>(Rand()) * 32768 + static_cast<SeUInt64>(Rand())) % m_remainingWeight;
    SeInt64 sum = -1;
    SeUInt16 pick = m_length;
    for (SeUInt16 i = 0; i < m_length; ++i)
    {
        if (!IsSelectable(i, mode))
            continue;
        pick = i;
        sum += Weight(playlist, i);
        if (sum >= static_cast<SeInt64>(target))
            break;
    }
    return pick;
}

inline SeUInt16 CSePlaylistRandomInfo::Draw(const CSePlaylist& playlist, Mode mode)
{
    // A weighted draw needs weight left to draw from; without it, or without a position known to
    // be available, every selectable position is as likely.
    if (m_weighted && m_remainingWeight > 0) [[unlikely]]
    {
        const SeUInt16 pick = DrawWeighted(playlist, mode);
        if (pick < m_length)
            return pick;
    }
    // Each selectable position is as likely whatever its place among them. The draw scales the
    // 15-bit value to the count (as even as its remainder would be) instead of dividing by it.
    if (m_selectable == 0)
        return static_cast<SeUInt16>(Rand() % m_length);
    return m_pool[(static_cast<SeUInt32>(Rand()) * m_selectable) >> 15];
}

[[gnu::always_inline]] inline void CSePlaylistRandomInfo::Drop(const CSePlaylist& playlist, SeUInt16 pick)
{
    if (m_weighted)
        m_remainingWeight -= std::min<SeUInt64>(m_remainingWeight, playlist.Weight(pick));
    if (m_available > 0)
        --m_available;
}

// Remember and Record are forced into Next, where a pick spends its time: Take calls Record too, and
// the compiler would otherwise keep both out of line and pay their calls on every pick.
// Out of line: the draw around it then needs no saved registers, and it returns the position so
// that the draw ends in a jump to it.
[[gnu::noinline]] SeUInt16 CSePlaylistRandomInfo::RememberWhileFilling(SeUInt16 position, bool shuffle)
{
    if (!PushHistory(position))
    {
        m_cycleCount = 0;
        return position;
    }
    Assign(m_blocked, position, true);
    if (!shuffle)
        Leave(position);
    return position;
}

[[gnu::always_inline]] inline SeUInt16 CSePlaylistRandomInfo::Remember(
    const CSePlaylist& playlist, SeUInt16 position, bool shuffle)
{
    if (m_historyCount < m_historyLimit) [[unlikely]]
        return RememberWhileFilling(position, shuffle);
    Assign(m_blocked, position, true);
    // A shuffle pick left the selectable positions when it was played.
    if (!shuffle)
        Leave(position);
    // A full history is as long as its ring: the new entry takes the oldest one's place, which
    // is the same order as appending and then dropping the oldest. Without room for even one
    // entry, the position leaves at once.
    SeUInt16 oldest = position;
    if (m_historyLimit > 0)
    {
        oldest = m_history[m_historyFirst];
        m_history[m_historyFirst] = position;
        m_historyFirst = m_historyFirst + 1 < m_history.Length() ? m_historyFirst + 1 : 0;
    }
    Assign(m_blocked, oldest, false);
    // Out of the history, a position is selectable again and returns to the draws left, but for
    // a shuffle that played it.
    if (shuffle && Test(m_played, oldest))
        return position;
    Enter(oldest);
    if (m_weighted)
        m_remainingWeight += playlist.Weight(oldest);
    ++m_available;
    return position;
}

[[gnu::always_inline]] inline SeUInt16 CSePlaylistRandomInfo::DrawAndLeave(const CSePlaylist& playlist)
{
    if (m_weighted && m_remainingWeight > 0) [[unlikely]]
    {
        const SeUInt16 pick = DrawWeighted(playlist, Mode_Shuffle);
        if (pick < m_length)
        {
            Leave(pick);
            return pick;
        }
    }
    // Without a selectable position the pick is none of them, and has nothing to leave.
    if (m_selectable == 0)
        return static_cast<SeUInt16>(Rand() % m_length);
    // Draw's pool draw: the pick's place in the pool is the drawn one, which Leave would look up.
    const SeUInt16 slot = static_cast<SeUInt16>((static_cast<SeUInt32>(Rand()) * m_selectable) >> 15);
    const SeUInt16 pick = m_pool[slot];
    SwapInPool(slot, --m_selectable);
    return pick;
}

[[gnu::always_inline]] inline SeUInt16 CSePlaylistRandomInfo::Record(
    const CSePlaylist& playlist, Mode mode, SeUInt16 pick, bool left)
{
    const bool shuffle = mode == Mode_Shuffle;
    if (shuffle)
    {
        Drop(playlist, pick);
        if (m_cycleCount > 0)
            --m_cycleCount;
        Assign(m_played, pick, true);
        if (!left)
            Leave(pick);
    }
    else
    {
        // Played positions stay selectable in standard mode.
        if (!Test(m_played, pick))
        {
            Assign(m_played, pick, true);
            if (m_cycleCount > 0)
                --m_cycleCount;
        }
        // A standard pick is avoided only when the container asks for it.
        if (m_avoidRepeat == 0)
            return pick;
        Drop(playlist, pick);
    }
    return Remember(playlist, pick, shuffle);
}

// The common shuffle pick in one piece, what DrawAndLeave and Record do when nothing is weighed
// and the counts are known to be above zero, with the arrays read once: a store to a flag byte
// would otherwise make the compiler read every member again.
[[gnu::always_inline]] inline SeUInt16 CSePlaylistRandomInfo::PlainShufflePick()
{
    Flag* const played = m_played.begin();
    Flag* const blocked = m_blocked.begin();
    SeUInt16* const pool = m_pool.begin();
    SeUInt16* const poolIndex = m_poolIndex.begin();
    const SeUInt16 selectable = m_selectable;
    const SeUInt16 slot = static_cast<SeUInt16>((static_cast<SeUInt32>(Rand()) * selectable) >> 15);
    const SeUInt16 pick = pool[slot];
    // The pick leaves the selectable positions: the last of them takes its place.
    SeUInt16 last = static_cast<SeUInt16>(selectable - 1);
    const SeUInt16 moved = pool[last];
    pool[slot] = moved;
    pool[last] = pick;
    poolIndex[moved] = slot;
    poolIndex[pick] = last;
    --m_available;
    --m_cycleCount;
    played[pick] = 1;
    blocked[pick] = 1;
    SeUInt16 oldest = pick;
    if (m_historyLimit > 0)
    {
        const SeUInt32 first = m_historyFirst;
        SeUInt16* const history = m_history.begin();
        oldest = history[first];
        history[first] = pick;
        m_historyFirst = first + 1 < m_history.Length() ? first + 1 : 0;
    }
    blocked[oldest] = 0;
    if (played[oldest])
    {
        m_selectable = last;
        return pick;
    }
    // Enter: the oldest joins the selectable positions after the last of them.
    const SeUInt16 at = poolIndex[oldest];
    if (at >= last)
    {
        const SeUInt16 next = pool[last];
        pool[at] = next;
        pool[last] = oldest;
        poolIndex[next] = at;
        poolIndex[oldest] = last;
        ++last;
    }
    m_selectable = last;
    ++m_available;
    return pick;
}

[[gnu::noinline]] SeUInt16 CSePlaylistRandomInfo::NextAfterPreparing(
    const CSePlaylist& playlist, Mode mode, bool& ok, SeLoopRecord* loop)
{
    if (mode != m_poolMode)
        FillPool(mode);
    if (m_cycleCount == 0 || m_available == 0)
    {
        if (m_cycleCount == 0 && !(ok = CountLoop(loop)))
            return 0;
        StartCycle(playlist, mode);
    }
    if (mode == Mode_Shuffle)
        return Record(playlist, Mode_Shuffle, DrawAndLeave(playlist), true);
    return Record(playlist, Mode_Standard, Draw(playlist, Mode_Standard));
}

SeUInt16 CSePlaylistRandomInfo::Next(const CSePlaylist& playlist, Mode mode, bool& ok, SeLoopRecord* loop)
{
    ok = true;
    // Refilling the pool and starting a cycle are rare, and a weighted draw calls out for its
    // walk; out of line, they leave the plain draw without registers to save round a call.
    if (mode != m_poolMode || m_cycleCount == 0 || m_available == 0 || m_weighted) [[unlikely]]
        return NextAfterPreparing(playlist, mode, ok, loop);
    if (mode == Mode_Shuffle)
    {
        if (m_selectable > 0 && m_historyCount == m_historyLimit) [[likely]]
            return PlainShufflePick();
        return Record(playlist, Mode_Shuffle, DrawAndLeave(playlist), true);
    }
    return Record(playlist, Mode_Standard, Draw(playlist, Mode_Standard));
}

void CSePlaylistRandomInfo::Take(const CSePlaylist& playlist, Mode mode, SeUInt16 position)
{
    if (position >= m_length)
        return;
    if (mode != m_poolMode)
        FillPool(mode);
    if (m_cycleCount == 0 || m_available == 0)
        StartCycle(playlist, mode);
    SeUInt32 at = 0;
    while (at < m_historyCount && HistoryAt(at) != position)
        ++at;
    if (at < m_historyCount)
    {
        EraseHistory(at);
        Unblock(position);
        if (mode != Mode_Shuffle || !Test(m_played, position))
        {
            m_remainingWeight += Weight(playlist, position);
            ++m_available;
        }
    }
    Record(playlist, mode, position);
}
} // namespace SE
