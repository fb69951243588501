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

// The set bits of each byte of bits, summed from the lowest byte up: byte i holds the count of
// bytes 0 to i, byte 7 the count of the word. Done in registers: without a population-count
// instruction in the target, std::popcount is a library call.
SeUInt64 ByteCounts(SeUInt64 bits)
{
    constexpr SeUInt64 Ones = 0x0101010101010101ull;
    bits -= (bits >> 1) & (Ones * 0x55);
    bits = (bits & (Ones * 0x33)) + ((bits >> 2) & (Ones * 0x33));
    bits = (bits + (bits >> 4)) & (Ones * 0x0F);
    return bits * Ones;
}

SeUInt32 CountBits(SeUInt64 bits)
{
    return static_cast<SeUInt32>(ByteCounts(bits) >> 56);
}

// For each byte and each k below 8, the position of the byte's set bit that has k set bits below
// it: looked up, since clearing k bits one by one is a branch mispredicted on most draws.
struct ByteSelectTable
{
    constexpr ByteSelectTable()
    {
        for (SeUInt32 byte = 0; byte < 256; ++byte)
        {
            SeUInt32 k = 0;
            for (SeUInt8 bit = 0; bit < 8; ++bit)
            {
                if (byte & (1u << bit))
                    position[byte][k++] = bit;
            }
        }
    }
    SeUInt8 position[256][8] = {};
};
constexpr ByteSelectTable SelectInByte;

// The position of the set bit of bits that has k set bits below it; bits has more than k, and
// counts is ByteCounts(bits).
SeUInt32 SelectBit(SeUInt64 bits, SeUInt64 counts, SeUInt32 k)
{
    constexpr SeUInt64 Ones = 0x0101010101010101ull;
    constexpr SeUInt64 High = Ones * 0x80;
    // The bytes whose running count is k or less come before the one holding the bit (counts are
    // at most 64, so each byte's subtraction stays inside it).
    const SeUInt64 before = ((Ones * k | High) - counts) & High;
    const SeUInt32 byte = static_cast<SeUInt32>(((before >> 7) * Ones) >> 56);
    if (byte > 0)
        k -= static_cast<SeUInt32>((counts >> (8 * (byte - 1))) & 0xFF);
    const SeUInt32 rest = static_cast<SeUInt32>((bits >> (8 * byte)) & 0xFF);
    return 8 * byte + SelectInByte.position[rest][k];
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
    const SeUInt32 words = (m_length + 63u) / 64u;
    if (!m_played.Reserve(words) || !m_blocked.Reserve(words) || !m_history.Reserve(std::min<SeUInt16>(avoidRepeat, 4)))
        return false;
    for (SeUInt32 i = 0; i < words; ++i)
    {
        m_played.AddLast(SeUInt64{0});
        m_blocked.AddLast(SeUInt64{0});
    }
    return true;
}

bool CSePlaylistRandomInfo::CopyFrom(const CSePlaylistRandomInfo& other)
{
    if (!m_history.Reserve(other.m_history.Length()) || !m_played.Reserve(other.m_played.Length())
        || !m_blocked.Reserve(other.m_blocked.Length()))
        return false;
    m_history.RemoveAll();
    m_played.RemoveAll();
    m_blocked.RemoveAll();
    for (SeUInt32 i = 0; i < other.m_history.Length(); ++i)
        m_history.AddLast(other.m_history[i]);
    for (SeUInt32 i = 0; i < other.m_played.Length(); ++i)
    {
        m_played.AddLast(other.m_played[i]);
        m_blocked.AddLast(other.m_blocked[i]);
    }
    m_totalWeight = other.m_totalWeight;
    m_remainingWeight = other.m_remainingWeight;
    m_available = other.m_available;
    m_cycleCount = other.m_cycleCount;
    m_avoidRepeat = other.m_avoidRepeat;
    m_length = other.m_length;
    m_weighted = other.m_weighted;
    return true;
}

SeUInt64 CSePlaylistRandomInfo::Selectable(SeUInt32 word, Mode mode) const
{
    const SeUInt32 tail = m_length - word * 64u;
    const SeUInt64 valid = tail >= 64 ? ~SeUInt64{0} : (SeUInt64{1} << tail) - 1;
    if (mode == Mode_Shuffle)
        return ~(m_played[word] | m_blocked[word]) & valid;
    return m_avoidRepeat == 0 ? valid : ~m_blocked[word] & valid;
}

SeUInt32 CSePlaylistRandomInfo::Weight(const CSePlaylist& playlist, SeUInt16 position) const
{
    return m_weighted ? playlist.Weight(position) : CSePlaylist::DefaultWeight;
}

void CSePlaylistRandomInfo::StartCycle(const CSePlaylist& playlist, Mode mode)
{
    m_cycleCount = m_length;
    for (SeUInt64& played : m_played)
        played = 0;
    m_available = m_length;
    if (mode == Mode_Shuffle)
    {
        m_remainingWeight = m_totalWeight;
        for (SeUInt16 position : m_history)
            m_remainingWeight -= Weight(playlist, position);
    }
    m_available = static_cast<SeUInt16>(m_available - std::min<SeUInt32>(m_available, m_history.Length()));
}

SeUInt16 CSePlaylistRandomInfo::Draw(const CSePlaylist& playlist, Mode mode)
{
    // A weighted draw needs weight left to draw from; without it, or without a position known to
    // be available, every selectable position is as likely.
    if (m_weighted && m_remainingWeight > 0)
    {
        const SeUInt64 target =
            (static_cast<SeUInt64>(Rand()) * 32768 + static_cast<SeUInt64>(Rand())) % m_remainingWeight;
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
        if (pick < m_length)
            return pick;
    }
    const SeUInt32 words = m_played.Length();
    if (words == 1)
    {
        // Up to 64 positions, the usual playlist: one count serves the total and the pick.
        const SeUInt64 bits = Selectable(0, mode);
        const SeUInt64 counts = ByteCounts(bits);
        const SeUInt32 selectable = static_cast<SeUInt32>(counts >> 56);
        if (selectable == 0)
            return static_cast<SeUInt16>(Rand() % m_length);
        return static_cast<SeUInt16>(SelectBit(bits, counts, static_cast<SeUInt32>(Rand()) % selectable));
    }
    SeUInt32 selectable = 0;
    for (SeUInt32 w = 0; w < words; ++w)
        selectable += CountBits(Selectable(w, mode));
    if (selectable == 0)
        return static_cast<SeUInt16>(Rand() % m_length);
    SeUInt32 k = static_cast<SeUInt32>(Rand()) % selectable;
    for (SeUInt32 w = 0; w < words; ++w)
    {
        const SeUInt64 bits = Selectable(w, mode);
        const SeUInt64 counts = ByteCounts(bits);
        const SeUInt32 count = static_cast<SeUInt32>(counts >> 56);
        if (k >= count)
        {
            k -= count;
            continue;
        }
        return static_cast<SeUInt16>(w * 64 + SelectBit(bits, counts, k));
    }
    return 0;
}

void CSePlaylistRandomInfo::Remember(const CSePlaylist& playlist, SeUInt16 position, bool returnUnplayed)
{
    if (!m_history.AddLast(position))
    {
        m_cycleCount = 0;
        return;
    }
    Assign(m_blocked, position, true);
    const SeUInt32 limit = std::min<SeUInt32>(std::max<SeUInt16>(m_avoidRepeat, 1), m_length - 1u);
    if (m_history.Length() <= limit)
        return;
    const SeUInt16 oldest = m_history[0];
    m_history.Erase(0);
    Assign(m_blocked, oldest, false);
    if (!returnUnplayed || !Test(m_played, oldest))
    {
        m_remainingWeight += Weight(playlist, oldest);
        ++m_available;
    }
}

void CSePlaylistRandomInfo::Avoid(const CSePlaylist& playlist, SeUInt16 position)
{
    if (m_avoidRepeat == 0)
        return;
    m_remainingWeight -= std::min<SeUInt64>(m_remainingWeight, Weight(playlist, position));
    if (m_available > 0)
        --m_available;
    Remember(playlist, position, false);
}

SeUInt16 CSePlaylistRandomInfo::Next(const CSePlaylist& playlist, Mode mode, bool& ok, SeLoopRecord* loop)
{
    ok = true;
    if (m_cycleCount == 0 || m_available == 0)
    {
        if (m_cycleCount == 0 && !(ok = CountLoop(loop)))
            return 0;
        StartCycle(playlist, mode);
    }
    const SeUInt16 pick = Draw(playlist, mode);
    Record(playlist, mode, pick);
    return pick;
}

void CSePlaylistRandomInfo::Record(const CSePlaylist& playlist, Mode mode, SeUInt16 pick)
{
    if (mode == Mode_Shuffle)
    {
        m_remainingWeight -= std::min<SeUInt64>(m_remainingWeight, Weight(playlist, pick));
        if (m_available > 0)
            --m_available;
        if (m_cycleCount > 0)
            --m_cycleCount;
        Assign(m_played, pick, true);
        Remember(playlist, pick, true);
        return;
    }
    if (!Test(m_played, pick))
    {
        Assign(m_played, pick, true);
        if (m_cycleCount > 0)
            --m_cycleCount;
    }
    Avoid(playlist, pick);
}

void CSePlaylistRandomInfo::Take(const CSePlaylist& playlist, Mode mode, SeUInt16 position)
{
    if (position >= m_length)
        return;
    if (m_cycleCount == 0 || m_available == 0)
        StartCycle(playlist, mode);
    const SeUInt32 at = m_history.IndexOf(position);
    if (at < m_history.Length())
    {
        m_history.Erase(at);
        Assign(m_blocked, position, false);
        if (mode != Mode_Shuffle || !Test(m_played, position))
        {
            m_remainingWeight += Weight(playlist, position);
            ++m_available;
        }
    }
    Record(playlist, mode, position);
}
} // namespace SE
