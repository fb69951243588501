#include "Sync/CSeValueTransition.h"

#include "Base/SeCurveInterpolation.h"
#include "Base/SeDbConversion.h"
#include "Sync/CSeTransitionUser.h"

namespace SE
{
namespace
{
constexpr SeUInt8 MaxUsers = 255;

bool IsFadeShape(SeUInt32 curve)
{
    return curve <= SeCurveInterpolation_Exp3;
}

// Shapes that look the same backwards keep their number.
SeUInt32 Mirrored(SeUInt32 curve)
{
    if (!IsFadeShape(curve) || curve == SeCurveInterpolation_InvSCurve || curve == SeCurveInterpolation_SCurve)
        return curve;
    return MirrorCurve(curve);
}
} // namespace

SeUInt32 CSeValueTransition::FramesOf(SeTimeMs ms, SeUInt32 frameMs)
{
    if (ms <= 0 || frameMs == 0)
        return 0;
    return (static_cast<SeUInt32>(ms) + frameMs - 1) / frameMs;
}

bool CSeValueTransition::Reset(const SeTransitionParameters& parameters, SeUInt32 now, SeUInt32 frameMs)
{
    m_kind = parameters.kind;
    m_flags = parameters.dB ? Flag_DbMode : 0;
    m_start = parameters.dB ? DbToLinear(parameters.start) : parameters.start;
    m_target = parameters.dB ? DbToLinear(parameters.target) : parameters.target;
    m_targetDb = parameters.target;
    m_current = m_start;
    m_curve = parameters.curve;
    if (parameters.mirror && !(m_start < m_target))
        m_curve = Mirrored(m_curve);
    m_startFrame = now;
    m_durationFrames = FramesOf(parameters.durationMs, frameMs);
    m_progress = 0.0f;
    m_pauseFrame = 0;
    const SERESULT added = AddUser(parameters.user);
    return added == SE_Success || added == SE_UserAlreadyInList;
}

SERESULT CSeValueTransition::AddUser(CSeTransitionUser* user)
{
    for (CSeTransitionUser* present : m_users)
    {
        if (present == user)
            return SE_UserAlreadyInList;
    }
    if (m_userCount == MaxUsers || !m_users.AddLast(user))
        return SE_UserListFull;
    ++m_userCount;
    return SE_Success;
}

SERESULT CSeValueTransition::RemoveUser(CSeTransitionUser* user)
{
    const SeUInt32 index = m_users.IndexOf(user);
    if (user == nullptr || index == m_users.Length())
        return SE_UserNotInList;
    // While the users are called the slot only empties, so the walk sees every other user.
    if (m_calling)
        m_users[index] = nullptr;
    else
        m_users.Erase(index);
    if (--m_userCount == 0)
        m_state = SeTransitionState_NoUsers;
    return SE_Success;
}

void CSeValueTransition::ClearUsers()
{
    m_users.RemoveAll();
    m_userCount = 0;
}

SeReal32 CSeValueTransition::Target() const
{
    return (m_flags & Flag_DbMode) ? m_targetDb : m_target;
}

bool CSeValueTransition::Step(SeUInt32 now)
{
    bool done = m_durationFrames == 0;
    SeReal32 value = m_target;
    if (!done)
    {
        SeReal32 t =
            static_cast<SeReal32>(static_cast<SeInt32>(now - m_startFrame)) / static_cast<SeReal32>(m_durationFrames);
        if (t >= 1.0f)
        {
            done = true;
        }
        else
        {
            if (t < 0.0f)
                t = 0.0f;
            m_progress = t;
            // A constant curve holds its start until the end.
            value = IsFadeShape(m_curve) ? Interpolate(t, m_start, m_target, m_curve) : m_start;
        }
    }
    if (done)
        m_progress = 1.0f;
    if (m_flags & Flag_DbMode)
        value = done ? m_targetDb : LinearToDb(value);

    m_current = value;
    m_flags |= Flag_HasCurrent;

    m_calling = true;
    for (SeUInt32 i = 0; i < m_users.Length(); ++i)
    {
        if (CSeTransitionUser* user = m_users[i])
            user->TransUpdateValue(m_kind, value, done);
    }
    m_calling = false;
    for (SeUInt32 i = m_users.Length(); i-- > 0;)
    {
        if (!m_users[i])
            m_users.Erase(i);
    }
    return done;
}

void CSeValueTransition::Finish()
{
    m_durationFrames = 0;
    Step(m_startFrame);
}

void CSeValueTransition::Retarget(SeUInt32 kind, SeReal32 target, SeTimeMs durationMs, SeUInt32 curve,
    SeValueMeaning meaning, SeUInt32 now, SeUInt32 frameMs)
{
    const SeUInt32 oldKind = m_kind;
    m_kind = kind;
    if (m_flags & Flag_DbMode)
    {
        if (HasCurrent())
            m_start = DbToLinear(m_current);
        m_targetDb = meaning == SeValueMeaning_Offset ? m_targetDb + target : target;
        SeReal32 x = DbToLinear(target);
        if (meaning == SeValueMeaning_Offset)
            x = m_target * x;
        m_target = x;
    }
    else
    {
        if (HasCurrent())
            m_start = m_current;
        m_target = meaning == SeValueMeaning_Offset ? m_target + target : target;
    }
    m_curve = m_target > m_start ? curve : Mirrored(curve);

    SeUInt32 frames = FramesOf(durationMs, frameMs);
    if (kind == oldKind && (kind & SeTransitionKind_KeepsRemainingTime) != 0)
    {
        const SeInt32 remaining = static_cast<SeInt32>(m_durationFrames) - static_cast<SeInt32>(now - m_startFrame);
        const SeUInt32 left = remaining > 0 ? static_cast<SeUInt32>(remaining) : 0;
        if (left < frames)
            frames = left;
    }
    m_durationFrames = frames;
    m_startFrame = now;
    m_pauseFrame = now;
}
} // namespace SE
