#pragma once

#include "Base/SeTypes.h"
#include "Sync/CSeValueTransition.h"
#include "Sync/SeTransitionParameters.h"
#include "Sync/SeValueMeaning.h"

namespace SE
{
class CSeTransitionUser;

// Which of the manager's two arrays a transition goes to.
enum SeTransitionArray : SeUInt32
{
    SeTransitionArray_Fade = 0,
    SeTransitionArray_State = 1,
};

// The running value transitions, in two bounded arrays (fades, and state transitions), stepped
// once per audio frame on the audio thread.
class CSeTransitionMgr
{
public:
    CSeTransitionMgr() = default;
    ~CSeTransitionMgr() { Term(); }
    CSeTransitionMgr(const CSeTransitionMgr&) = delete;
    CSeTransitionMgr& operator=(const CSeTransitionMgr&) = delete;

    // At most maxTransitions per array (0 means 255); SE_InsufficientMemory when an array cannot
    // be allocated.
    SERESULT Init(SeUInt32 maxTransitions);
    // Finishes every transition at once (its users get the target with done set) and frees all.
    void Term();

    // A new transition, running or not yet (created). A full array makes room by finishing the
    // transition nearest its end; null when none has progressed or the user cannot be added.
    CSeValueTransition* AddTransition(
        const SeTransitionParameters& parameters, bool startRunning, SeTransitionArray array = SeTransitionArray_Fade);

    SERESULT AddTransitionUser(CSeValueTransition* transition, CSeTransitionUser* user);
    SERESULT RemoveTransitionUser(CSeValueTransition* transition, CSeTransitionUser* user);

    // Running becomes pause-requested, resume-requested becomes paused (and back); the requests
    // take effect at the next frame. Both return the state before the call.
    SeTransitionState PauseTransition(CSeValueTransition* transition);
    SeTransitionState ResumeTransition(CSeValueTransition* transition);

    // Moves the target from the current frame; returns that frame.
    SeUInt32 ChangeTransitionTarget(CSeValueTransition* transition, SeUInt32 kind, SeReal32 target, SeTimeMs durationMs,
        SeUInt32 curve, SeValueMeaning meaning);

    // Steps every running transition to frame now (the event manager's frame counter plus one).
    void ProcessTransitions(SeUInt32 now);

    SeUInt32 MaxTransitions() const { return m_max; }
    SeUInt32 Count(SeTransitionArray array) const { return Array(array).count; }

    // The frame counter new transitions start from.
    SeUInt32 CurrentFrame() const;
    // Whole milliseconds per audio frame at the output rate (21 at 48000 Hz).
    static SeUInt32 FrameMs();

private:
    struct TransitionArray
    {
        CSeValueTransition** items = nullptr;
        SeUInt32 count = 0;
    };

    TransitionArray& Array(SeTransitionArray array) { return array == SeTransitionArray_State ? m_states : m_fades; }
    const TransitionArray& Array(SeTransitionArray array) const
    {
        return array == SeTransitionArray_State ? m_states : m_fades;
    }

    CSeValueTransition* Evict(TransitionArray& array);
    void RemoveAndFree(TransitionArray& array, SeUInt32 index, CSeValueTransition* transition);
    void Process(TransitionArray& array, SeUInt32 now);
    void FreeArray(TransitionArray& array);

    TransitionArray m_fades;
    TransitionArray m_states;
    SeUInt32 m_max = 0;
    // The last frame stepped: the current frame when no event manager counts frames.
    SeUInt32 m_lastFrame = 0;
    // The transition whose users are being called: never evicted under their feet.
    CSeValueTransition* m_stepping = nullptr;
    bool m_terminating = false;
};

extern CSeTransitionMgr* g_pTransitionMgr;
} // namespace SE
