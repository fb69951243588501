#include "Sync/CSeTransitionMgr.h"

#include "Base/CSeAudioClock.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
constexpr SeUInt32 DefaultMaxTransitions = 255;
} // namespace

SERESULT CSeTransitionMgr::Init(SeUInt32 maxTransitions)
{
    m_max = maxTransitions == 0 ? DefaultMaxTransitions : maxTransitions;
    m_terminating = false;
    for (TransitionArray* array : {&m_fades, &m_states})
    {
        array->items = static_cast<CSeValueTransition**>(
            MemoryMgr::Malign(g_DefaultPoolId, m_max * sizeof(CSeValueTransition*), alignof(CSeValueTransition*)));
        if (!array->items)
            return SE_InsufficientMemory;
        array->count = 0;
    }
    return SE_Success;
}

void CSeTransitionMgr::Term()
{
    m_terminating = true;
    FreeArray(m_fades);
    FreeArray(m_states);
    m_terminating = false;
}

void CSeTransitionMgr::FreeArray(TransitionArray& array)
{
    if (!array.items)
        return;
    // Users called here may still remove themselves from other transitions: those stay listed
    // until freed below.
    for (SeUInt32 i = 0; i < array.count; ++i)
    {
        CSeValueTransition* transition = array.items[i];
        if (transition->m_state != SeTransitionState_NoUsers)
        {
            m_stepping = transition;
            transition->Finish();
            m_stepping = nullptr;
        }
    }
    for (SeUInt32 i = 0; i < array.count; ++i)
        SeDelete(g_DefaultPoolId, array.items[i]);
    MemoryMgr::Free(g_DefaultPoolId, array.items);
    array.items = nullptr;
    array.count = 0;
}

SeUInt32 CSeTransitionMgr::FrameMs()
{
    return CSeAudioClock::FrameLength * 1000 / CSeAudioClock::SampleRate();
}

SeUInt32 CSeTransitionMgr::CurrentFrame() const
{
    return CSeAudioClock::Running() ? CSeAudioClock::FrameCounter() : m_lastFrame;
}

CSeValueTransition* CSeTransitionMgr::Evict(TransitionArray& array)
{
    SeUInt32 best = array.count;
    SeReal32 bestProgress = 0.0f;
    for (SeUInt32 i = 0; i < array.count; ++i)
    {
        CSeValueTransition* transition = array.items[i];
        if (transition != m_stepping && transition->Progress() > bestProgress)
        {
            best = i;
            bestProgress = transition->Progress();
        }
    }
    if (best == array.count)
        return nullptr;

    CSeValueTransition* transition = array.items[best];
    m_stepping = transition;
    transition->Finish();
    m_stepping = nullptr;
    transition->ClearUsers();
    // The finished transition's users may have changed the array: find it again.
    for (SeUInt32 i = 0; i < array.count; ++i)
    {
        if (array.items[i] == transition)
        {
            array.items[i] = array.items[--array.count];
            break;
        }
    }
    return transition;
}

CSeValueTransition* CSeTransitionMgr::AddTransition(
    const SeTransitionParameters& parameters, bool startRunning, SeTransitionArray which)
{
    TransitionArray& array = Array(which);
    if (!array.items || m_terminating)
        return nullptr;

    CSeValueTransition* transition = nullptr;
    if (array.count < m_max)
        transition = SeNew<CSeValueTransition>(g_DefaultPoolId);
    if (!transition)
        transition = Evict(array);
    if (!transition)
        return nullptr;

    if (!transition->Reset(parameters, CurrentFrame(), FrameMs()) || array.count >= m_max)
    {
        SeDelete(g_DefaultPoolId, transition);
        return nullptr;
    }
    transition->m_state = startRunning ? SeTransitionState_Running : SeTransitionState_Created;
    array.items[array.count++] = transition;
    return transition;
}

SERESULT CSeTransitionMgr::AddTransitionUser(CSeValueTransition* transition, CSeTransitionUser* user)
{
    return transition->AddUser(user);
}

SERESULT CSeTransitionMgr::RemoveTransitionUser(CSeValueTransition* transition, CSeTransitionUser* user)
{
    return transition->RemoveUser(user);
}

SeTransitionState CSeTransitionMgr::PauseTransition(CSeValueTransition* transition)
{
    const SeTransitionState previous = transition->m_state;
    if (previous == SeTransitionState_Running)
        transition->m_state = SeTransitionState_PauseRequested;
    else if (previous == SeTransitionState_ResumeRequested)
        transition->m_state = SeTransitionState_Paused;
    return previous;
}

SeTransitionState CSeTransitionMgr::ResumeTransition(CSeValueTransition* transition)
{
    const SeTransitionState previous = transition->m_state;
    if (previous == SeTransitionState_Paused)
        transition->m_state = SeTransitionState_ResumeRequested;
    else if (previous == SeTransitionState_PauseRequested)
        transition->m_state = SeTransitionState_Running;
    return previous;
}

SeUInt32 CSeTransitionMgr::ChangeTransitionTarget(CSeValueTransition* transition, SeUInt32 kind, SeReal32 target,
    SeTimeMs durationMs, SeUInt32 curve, SeValueMeaning meaning)
{
    const SeUInt32 now = CurrentFrame();
    transition->Retarget(kind, target, durationMs, curve, meaning, now, FrameMs());
    return now;
}

void CSeTransitionMgr::ProcessTransitions(SeUInt32 now)
{
    m_lastFrame = now;
    Process(m_fades, now);
    Process(m_states, now);
}

void CSeTransitionMgr::RemoveAndFree(TransitionArray& array, SeUInt32 index, CSeValueTransition* transition)
{
    if (index >= array.count || array.items[index] != transition)
    {
        for (index = 0; index < array.count && array.items[index] != transition; ++index)
        {
        }
        if (index == array.count)
            return;
    }
    array.items[index] = array.items[--array.count];
    SeDelete(g_DefaultPoolId, transition);
}

void CSeTransitionMgr::Process(TransitionArray& array, SeUInt32 now)
{
    SeUInt32 i = 0;
    while (i < array.count)
    {
        CSeValueTransition* transition = array.items[i];
        switch (transition->m_state)
        {
        case SeTransitionState_NoUsers:
            // The last element moves into this slot and is visited next.
            RemoveAndFree(array, i, transition);
            continue;
        case SeTransitionState_PauseRequested:
            transition->m_pauseFrame = now;
            transition->m_state = SeTransitionState_Paused;
            break;
        case SeTransitionState_ResumeRequested:
            transition->Retime(now);
            [[fallthrough]];
        case SeTransitionState_Running:
        {
            m_stepping = transition;
            const bool done = transition->Step(now);
            m_stepping = nullptr;
            if (done)
            {
                RemoveAndFree(array, i, transition);
                continue;
            }
            break;
        }
        default:
            break;
        }
        ++i;
    }
}
} // namespace SE
