#include "Objects/CSePositionPath.h"

#include "Memory/SeMemoryMgr.h"
#include "Platform/SeRandom.h"

#include <algorithm>
#include <cstring>

namespace SE
{
namespace
{
// A draw of 0..32767 as -1 .. +1.
SeReal32 Spread()
{
    return static_cast<SeReal32>(Rand()) * 6.103888e-05f - 1.0f;
}
} // namespace

CSePositionPath::~CSePositionPath()
{
    if (m_ownsPlayed && m_played)
        MemoryMgr::Free(g_DefaultPoolId, m_played);
    m_users.Term();
}

SERESULT CSePositionPath::SetPlayList(
    const SePathItem* items, SeUInt16 count, bool randomOrder, bool continuous, bool loop, SePlayListState* state)
{
    if (!items || count == 0)
        return SE_InvalidParameter;
    if (m_state != State_Idle)
        return SE_Fail;
    m_items = items;
    m_count = count;
    m_random = randomOrder;
    m_continuous = continuous;
    m_loop = loop;
    if (state && state->played)
    {
        m_index = std::min<SeUInt16>(state->index, static_cast<SeUInt16>(count - 1));
        m_played = state->played;
        m_ownsPlayed = false;
        return SE_Success;
    }
    m_played = static_cast<SeUInt8*>(MemoryMgr::Malloc(g_DefaultPoolId, count));
    if (!m_played)
        return SE_Fail;
    std::memset(m_played, 0, count);
    m_ownsPlayed = true;
    m_index = 0;
    if (m_random)
        PickRandom();
    return SE_Success;
}

SeVector CSePositionPath::Offset(const SePathVertex& vertex) const
{
    const SePathItem& item = m_items[m_index];
    const SeReal32 x = vertex.x + Spread() * item.rangeX;
    const SeReal32 z = vertex.z + Spread() * item.rangeY;
    return {x, vertex.y, z};
}

SeUInt32 CSePositionPath::Frames(SeUInt32 ms) const
{
    return std::max<SeUInt32>(1, (ms + m_frameMs - 1) / m_frameMs);
}

bool CSePositionPath::PickRandom()
{
    bool cleared = true;
    for (SeUInt16 i = 0; i < m_count; ++i)
        cleared = cleared && m_played[i] != 0;
    if (cleared)
        std::memset(m_played, 0, m_count);
    m_index = static_cast<SeUInt16>(Rand() % m_count);
    m_played[m_index] = 1;
    return cleared;
}

bool CSePositionPath::Advance()
{
    bool wrapped;
    if (m_random)
    {
        wrapped = PickRandom();
    }
    else
    {
        wrapped = ++m_index == m_count;
        if (wrapped)
            m_index = 0;
    }
    m_vertex = 0;
    return m_continuous && (!wrapped || m_loop);
}

void CSePositionPath::Write(const SeVector& position)
{
    m_position = position;
    for (ISePathUser* user : m_users)
        user->SetPathPosition(position);
}

void CSePositionPath::StartSubPath(SeUInt32 now)
{
    const SePathItem& item = m_items[m_index];
    const SePathVertex* vertices = item.firstVertex;
    m_start = Offset(vertices[0]);
    SeVector end = m_start;
    if (item.vertexCount >= 2)
    {
        const SePathVertex& next = vertices[1];
        const bool same = next.x == vertices[0].x && next.y == vertices[0].y && next.z == vertices[0].z;
        if (!same || item.vertexCount > 2)
            end = Offset(next);
    }
    m_delta = {end.x - m_start.x, end.y - m_start.y, end.z - m_start.z};
    m_vertex = 1;
    m_startFrame = now;
    m_endFrame = now + Frames(vertices[0].durationMs);
    Write(m_start);
}

SERESULT CSePositionPath::Start(SeUInt32 now, SeUInt32 frameMs, SePlayListState* state)
{
    if (m_state != State_Idle || m_started)
    {
        // A user joining a path already on its way starts where the path is.
        Write(m_position);
        return SE_Fail;
    }
    if (!m_items)
        return SE_Fail;
    if (state && state->played)
        m_index = std::min<SeUInt16>(state->index, static_cast<SeUInt16>(m_count - 1));
    m_started = true;
    if (m_items[m_index].vertexCount == 0 || !m_items[m_index].firstVertex)
        return SE_PathNoVertices;
    m_frameMs = frameMs != 0 ? frameMs : 1;
    StartSubPath(now);
    m_state = State_Running;
    if (!m_continuous)
    {
        // The next play of the sound takes the next sub-path.
        const SeUInt16 playing = m_index;
        Advance();
        m_vertex = 1;
        if (state)
        {
            state->index = m_index;
            state->played = m_played;
            m_ownsPlayed = false;
        }
        m_index = playing;
    }
    return SE_Success;
}

void CSePositionPath::Step(SeUInt32 now)
{
    if (m_state != State_Running)
        return;
    while (true)
    {
        // Whole frames since the segment began: exact however long the path runs.
        const SeUInt32 length = m_endFrame - m_startFrame;
        const SeUInt32 elapsed = now > m_startFrame ? now - m_startFrame : 0;
        const SeReal32 t = std::min(1.0f, static_cast<SeReal32>(elapsed) / static_cast<SeReal32>(length));
        if (now < m_endFrame)
        {
            Write({m_start.x + m_delta.x * t, m_start.y + m_delta.y * t, m_start.z + m_delta.z * t});
            return;
        }
        const SeVector arrived{m_start.x + m_delta.x, m_start.y + m_delta.y, m_start.z + m_delta.z};
        const SePathItem* item = &m_items[m_index];
        const SeUInt32 segmentFrames =
            Frames(item->firstVertex[m_vertex < item->vertexCount ? m_vertex : item->vertexCount - 1].durationMs);
        ++m_vertex;
        if (m_vertex >= item->vertexCount && !Advance())
        {
            // The play list is over: the emitter stays where it arrived.
            Write(arrived);
            m_state = State_Idle;
            return;
        }
        item = &m_items[m_index];
        if (item->vertexCount == 0 || !item->firstVertex)
        {
            Write(arrived);
            m_state = State_Idle;
            return;
        }
        const SeVector end = Offset(item->firstVertex[m_vertex]);
        m_start = arrived;
        m_delta = {end.x - arrived.x, end.y - arrived.y, end.z - arrived.z};
        m_startFrame = m_endFrame;
        m_endFrame = m_startFrame + segmentFrames;
    }
}

SERESULT CSePositionPath::Pause(SeUInt32 now)
{
    if (m_state != State_Running)
        return SE_PathNotRunning;
    m_pauseFrame = now;
    m_state = State_Paused;
    return SE_Success;
}

SERESULT CSePositionPath::Resume(SeUInt32 now)
{
    if (m_state != State_Paused)
        return SE_PathNotPaused;
    const SeUInt32 paused = now > m_pauseFrame ? now - m_pauseFrame : 0;
    m_startFrame += paused;
    m_endFrame += paused;
    m_state = State_Running;
    return SE_Success;
}

SERESULT CSePositionPath::AttachUser(ISePathUser* user)
{
    if (m_users.IndexOf(user) != m_users.Length())
        return SE_PathUserAlreadyAttached;
    if (m_users.Length() >= MaxUsers)
        return SE_Fail;
    if (!m_users.AddLast(user))
        return SE_PathUserAlreadyAttached;
    return SE_Success;
}

SERESULT CSePositionPath::DetachUser(ISePathUser* user)
{
    const SeUInt32 at = m_users.IndexOf(user);
    if (at == m_users.Length())
        return SE_PathUserNotAttached;
    m_users.Erase(at);
    return SE_Success;
}
void CSePositionPath::ComputeListenerMatrices(SeUInt8 mask)
{
    for (SeUInt32 i = 0; i < CSeListeners::Count; ++i)
    {
        if (!(mask & (1u << i)) || (m_matrixMask & (1u << i)))
            continue;
        // The inverse of the listener's orientation (rows side, top, front): positions given in
        // the listener's frame become world directions, which its speaker matrix then reads.
        const SeListenerPosition& listener = CSeListeners::Listener(i).position;
        const SeVector& f = listener.orientationFront;
        const SeVector& t = listener.orientationTop;
        const SeVector side{t.y * f.z - t.z * f.y, t.z * f.x - t.x * f.z, t.x * f.y - t.y * f.x};
        m_matrices[i] = SeMatrix3{{{side.x, t.x, f.x}, {side.y, t.y, f.y}, {side.z, t.z, f.z}}};
        m_matrixMask = static_cast<SeUInt8>(m_matrixMask | (1u << i));
    }
}

const SeMatrix3& CSePositionPath::ListenerMatrix(SeUInt32 listener)
{
    listener %= CSeListeners::Count;
    ComputeListenerMatrices(static_cast<SeUInt8>(1u << listener));
    return m_matrices[listener];
}
} // namespace SE
