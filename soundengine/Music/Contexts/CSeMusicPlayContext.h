#pragma once
// A node of the tree of contexts a played music node builds: its children, its state (idle,
// playing, stopping, stopped, and paused over the two middle ones), its references, and the fades
// of playing, stopping, pausing and resuming, which reach every voice below through ApplyFade.
#include "Base/SeCurveInterpolation.h"
#include "Music/Contexts/ISeMusicChild.h"
#include "Sync/CSeTransitionUser.h"

namespace SE
{
class CSeValueTransition;

// A fade as rules and actions give it: its time, its curve, and how many samples into the music it
// starts.
struct SeMusicFade
{
    SeTimeMs time = 0;
    SeCurveInterpolation curve = SeCurveInterpolation_Linear;
    SeInt32 offset = 0;
};

// Kinds of the context's fade transitions.
inline constexpr SeUInt32 SeMusicFade_Play = 0x1000000u;
inline constexpr SeUInt32 SeMusicFade_Stop = 0x2000000u;
inline constexpr SeUInt32 SeMusicFade_Pause = 0x4000000u;
inline constexpr SeUInt32 SeMusicFade_Resume = 0x8000000u;

class CSeMusicPlayContext : public ISeMusicChild, public CSeTransitionUser
{
public:
    enum State : SeUInt8
    {
        State_Idle = 0,
        State_Playing = 1,
        State_Stopping = 2,
        State_Stopped = 4,
    };

    // ISeMusicChild: the stop, pause and resume reach every child first.
    void Stop(SeUInt32 stopOffset) override;
    void Pause() override;
    void Resume() override;
    void ApplyFade(const void* identity, SeReal32 value) override;
    void AddRef() override { ++m_refCount; }
    // The last reference takes the context out of its parent (or of the top-level list), then
    // destroys it.
    void Release() override;

    virtual ~CSeMusicPlayContext();
    virtual void MarkPlaying();
    virtual void MarkStopped();

    // Links a child at the head of the list; the child holds its parent.
    void AddChild(ISeMusicChild* child);
    // False when the child is not in the list.
    bool RemoveChild(ISeMusicChild* child);
    ISeMusicChild* FirstChild() const { return m_pFirstChild; }

    // Only while idle or playing: a running play or stop fade turns back toward full, else a new
    // fade in starts offset samples (in whole frames) from now.
    void PlayWithFade(const SeMusicFade& fade);
    // A running play or stop fade turns toward silence; else with a fade time while playing or
    // stopping a fade out runs and stops the context at its end; else the context stops at the
    // stop offset.
    void StopWithFade(const SeMusicFade& fade, SeUInt32 stopOffset);
    void PauseWithFade(const SeMusicFade& fade);
    // Without resumeFully one resume answers one pause.
    void ResumeWithFade(const SeMusicFade& fade, bool resumeFully);

    CSeMusicPlayContext* Parent() const { return m_pParent; }
    SeUInt8 StateNibble() const { return static_cast<SeUInt8>(m_state & 0x0F); }
    bool IsIdle() const { return StateNibble() == State_Idle; }
    bool IsPlaying() const { return StateNibble() == State_Playing; }
    bool IsStopping() const { return StateNibble() == State_Stopping; }
    bool IsStopped() const { return StateNibble() == State_Stopped; }
    bool IsPaused() const { return (m_state & Paused) != 0; }
    SeUInt32 StopOffset() const { return m_stopOffset; }
    SeUInt16 PauseCount() const { return m_pauseCount; }
    SeUInt32 RefCount() const { return m_refCount; }
    SeUInt32 CallbackFlags() const { return m_callbackFlags; }
    void SetCallbackFlags(SeUInt32 flags)
    {
        m_callbackFlags = flags;
        ScheduleChanged();
    }
    // Every change to what the tree plays, when, or tells (its contexts' states, items, clips,
    // stingers, offsets) counts one more generation at the top of the tree: a sequencer that found
    // its music had nothing due for some frames passes them by only while the count stands where
    // it was then, so that no change to the tree can be missed by a frame passed by.
    void ScheduleChanged();
    SeUInt64 ScheduleGeneration() const { return m_scheduleGeneration; }
    // The fade identities children are given, and the values they stand at.
    const void* PlayStopFadeIdentity() const { return &m_playStopFade; }
    const void* PauseFadeIdentity() const { return &m_pauseFade; }
    SeReal32 PlayStopFadeValue() const { return m_playStopFade; }
    SeReal32 PauseFadeValue() const { return m_pauseFade; }
    bool HasPlayStopTransition() const { return m_pPlayStopTransition != nullptr; }
    bool HasPauseTransition() const { return m_pPauseTransition != nullptr; }

protected:
    explicit CSeMusicPlayContext(CSeMusicPlayContext* parent) : m_pParent(parent) {}
    void SetStateNibble(SeUInt8 nibble)
    {
        m_state = static_cast<SeUInt8>((m_state & Paused) | nibble);
        ScheduleChanged();
    }
    // The context was the top of its tree: it leaves the music engine's list.
    virtual void LeaveTopLevel() {}

    void TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done) override;

    static constexpr SeUInt8 Paused = 0x10;

    CSeMusicPlayContext* m_pParent = nullptr;
    ISeMusicChild* m_pFirstChild = nullptr;
    SeUInt32 m_callbackFlags = 0;
    SeUInt32 m_refCount = 1;
    SeUInt32 m_stopOffset = SE_NO_STOP_OFFSET;
    SeUInt16 m_pauseCount = 0;
    SeUInt8 m_state = State_Idle;
    SeUInt64 m_scheduleGeneration = 0;

private:
    // A fade of the kind from start to target; when the transition manager cannot make one, its
    // end is reported at once.
    CSeValueTransition* StartFade(SeUInt32 kind, SeReal32 start, SeReal32 target, const SeMusicFade& fade);
    void Retarget(CSeValueTransition* transition, SeUInt32 kind, SeReal32 target, const SeMusicFade& fade);
    void ForgetTransition(CSeValueTransition*& transition);

    CSeValueTransition* m_pPlayStopTransition = nullptr;
    CSeValueTransition* m_pPauseTransition = nullptr;
    SeReal32 m_playStopFade = 0.0f;
    SeReal32 m_pauseFade = 1.0f;
};
} // namespace SE
