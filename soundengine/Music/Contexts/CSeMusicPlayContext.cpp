#include "Music/Contexts/CSeMusicPlayContext.h"

#include "LowerEngine/LEngine.h"
#include "Memory/SeNew.h"
#include "Sync/CSeTransitionMgr.h"

namespace SE
{
CSeMusicPlayContext::~CSeMusicPlayContext()
{
    ForgetTransition(m_pPlayStopTransition);
    ForgetTransition(m_pPauseTransition);
}

void CSeMusicPlayContext::Release()
{
    if (--m_refCount != 0)
        return;
    if (!m_pParent)
        LeaveTopLevel();
    else if (m_pParent->RemoveChild(this))
        m_pParent->Release();
    // The parent may have gone with that release: what the destructors change counts here.
    m_pParent = nullptr;
    SeDelete(g_DefaultPoolId, this);
}

void CSeMusicPlayContext::ScheduleChanged()
{
    CSeMusicPlayContext* top = this;
    while (top->m_pParent)
        top = top->m_pParent;
    ++top->m_scheduleGeneration;
}

void CSeMusicPlayContext::AddChild(ISeMusicChild* child)
{
    child->SetNextSibling(m_pFirstChild);
    m_pFirstChild = child;
    AddRef();
}

bool CSeMusicPlayContext::RemoveChild(ISeMusicChild* child)
{
    ISeMusicChild* previous = nullptr;
    for (ISeMusicChild* item = m_pFirstChild; item; previous = item, item = item->NextSibling())
    {
        if (item != child)
            continue;
        if (previous)
            previous->SetNextSibling(item->NextSibling());
        else
            m_pFirstChild = item->NextSibling();
        item->SetNextSibling(nullptr);
        return true;
    }
    return false;
}

void CSeMusicPlayContext::Stop(SeUInt32 stopOffset)
{
    AddRef();
    // Every child is held while the stop goes round, since a stopped child may leave the list.
    for (ISeMusicChild* child = m_pFirstChild; child; child = child->NextSibling())
        child->AddRef();
    for (ISeMusicChild* child = m_pFirstChild; child; child = child->NextSibling())
        child->Stop(stopOffset);
    for (ISeMusicChild* child = m_pFirstChild; child;)
    {
        ISeMusicChild* next = child->NextSibling();
        child->Release();
        child = next;
    }
    if (stopOffset < m_stopOffset)
        m_stopOffset = stopOffset;
    ScheduleChanged();
    if (m_stopOffset != 0 && !IsIdle() && !IsPaused())
    {
        if (IsPlaying() || IsStopping())
            SetStateNibble(State_Stopping);
    }
    else
    {
        MarkStopped();
    }
    Release();
}

void CSeMusicPlayContext::Pause()
{
    for (ISeMusicChild* child = m_pFirstChild; child; child = child->NextSibling())
        child->Pause();
    m_state |= Paused;
    ScheduleChanged();
    if (m_pPauseTransition && g_pTransitionMgr)
        g_pTransitionMgr->PauseTransition(m_pPauseTransition);
}

void CSeMusicPlayContext::Resume()
{
    for (ISeMusicChild* child = m_pFirstChild; child; child = child->NextSibling())
        child->Resume();
    m_state &= static_cast<SeUInt8>(~Paused);
    ScheduleChanged();
    if (m_pPauseTransition && g_pTransitionMgr)
        g_pTransitionMgr->ResumeTransition(m_pPauseTransition);
}

void CSeMusicPlayContext::ApplyFade(const void* identity, SeReal32 value)
{
    for (ISeMusicChild* child = m_pFirstChild; child; child = child->NextSibling())
        child->ApplyFade(identity, value);
}

void CSeMusicPlayContext::MarkPlaying()
{
    SetStateNibble(State_Playing);
}

void CSeMusicPlayContext::MarkStopped()
{
    SetStateNibble(State_Stopped);
}

void CSeMusicPlayContext::PlayWithFade(const SeMusicFade& fade)
{
    if (!IsIdle() && !IsPlaying())
        return;
    if (m_pPlayStopTransition)
    {
        Retarget(m_pPlayStopTransition, SeMusicFade_Play, 1.0f, fade);
    }
    else if (fade.time > 0)
    {
        CSeValueTransition* transition = StartFade(SeMusicFade_Play, 0.0f, 1.0f, fade);
        if (transition && fade.offset > 0)
        {
            // The fade waits for the music to reach its offset, in whole frames.
            transition->m_pauseFrame = transition->StartFrame();
            transition->Retime(
                transition->StartFrame() + static_cast<SeUInt32>(fade.offset) / CSeAudioClock::FrameLength);
        }
    }
    MarkPlaying();
}

void CSeMusicPlayContext::StopWithFade(const SeMusicFade& fade, SeUInt32 stopOffset)
{
    if (!IsPaused())
    {
        if (m_pPlayStopTransition)
        {
            Retarget(m_pPlayStopTransition, SeMusicFade_Stop, 0.0f, fade);
            return;
        }
        if (fade.time > 0 && (IsPlaying() || IsStopping()))
        {
            StartFade(SeMusicFade_Stop, 1.0f, 0.0f, fade);
            return;
        }
    }
    Stop(stopOffset);
}

void CSeMusicPlayContext::PauseWithFade(const SeMusicFade& fade)
{
    ++m_pauseCount;
    if (m_pPauseTransition)
        Retarget(m_pPauseTransition, SeMusicFade_Pause, 0.0f, fade);
    else
        StartFade(SeMusicFade_Pause, 1.0f, 0.0f, fade);
}

void CSeMusicPlayContext::ResumeWithFade(const SeMusicFade& fade, bool resumeFully)
{
    if (!resumeFully && m_pauseCount > 1)
    {
        --m_pauseCount;
        return;
    }
    m_pauseCount = 0;
    if (m_pPauseTransition)
    {
        Retarget(m_pPauseTransition, SeMusicFade_Resume, 1.0f, fade);
    }
    else if (fade.time < 1)
    {
        m_pauseFade = 1.0f;
        ApplyFade(&m_pauseFade, m_pauseFade);
    }
    else
    {
        StartFade(SeMusicFade_Resume, m_pauseFade, 1.0f, fade);
    }
    Resume();
}

void CSeMusicPlayContext::TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done)
{
    AddRef();
    switch (kind)
    {
    case SeMusicFade_Play:
    case SeMusicFade_Stop:
        m_playStopFade = value;
        ApplyFade(&m_playStopFade, value);
        if (done)
        {
            ForgetTransition(m_pPlayStopTransition);
            if (kind == SeMusicFade_Stop)
                Stop(SE_NO_STOP_OFFSET);
        }
        break;
    case SeMusicFade_Pause:
    case SeMusicFade_Resume:
        m_pauseFade = value;
        ApplyFade(&m_pauseFade, value);
        if (done)
        {
            ForgetTransition(m_pPauseTransition);
            if (kind == SeMusicFade_Pause)
                Pause();
        }
        break;
    default:
        break;
    }
    Release();
}

CSeValueTransition* CSeMusicPlayContext::StartFade(
    SeUInt32 kind, SeReal32 start, SeReal32 target, const SeMusicFade& fade)
{
    CSeValueTransition* transition = nullptr;
    if (g_pTransitionMgr)
    {
        const SeTransitionParameters parameters{
            this, kind, start, target, fade.time, static_cast<SeUInt32>(fade.curve), false, true};
        transition = g_pTransitionMgr->AddTransition(parameters, true);
    }
    if (!transition)
    {
        TransUpdateValue(kind, target, true);
        return nullptr;
    }
    CSeValueTransition*& slot =
        (kind == SeMusicFade_Play || kind == SeMusicFade_Stop) ? m_pPlayStopTransition : m_pPauseTransition;
    slot = transition;
    return transition;
}

void CSeMusicPlayContext::Retarget(
    CSeValueTransition* transition, SeUInt32 kind, SeReal32 target, const SeMusicFade& fade)
{
    g_pTransitionMgr->ChangeTransitionTarget(
        transition, kind, target, fade.time, static_cast<SeUInt32>(fade.curve), SeValueMeaning_Independent);
}

void CSeMusicPlayContext::ForgetTransition(CSeValueTransition*& transition)
{
    if (!transition)
        return;
    if (g_pTransitionMgr)
        g_pTransitionMgr->RemoveTransitionUser(transition, this);
    transition = nullptr;
}
} // namespace SE
