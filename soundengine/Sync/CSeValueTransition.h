#pragma once

#include "Base/CSeArray.h"
#include "Sync/SeTransitionParameters.h"
#include "Sync/SeValueMeaning.h"

namespace SE
{
class CSeTransitionUser;

enum SeTransitionState : SeUInt8
{
    SeTransitionState_Created = 0,
    SeTransitionState_Running = 1,
    SeTransitionState_PauseRequested = 2,
    SeTransitionState_Paused = 3,
    SeTransitionState_ResumeRequested = 4,
    SeTransitionState_NoUsers = 6,
};

// One value moving from a start to a target over whole audio frames along a fade curve, calling
// its users with every value. Owned and stepped by the transition manager.
class CSeValueTransition
{
public:
    CSeValueTransition() = default;
    CSeValueTransition(const CSeValueTransition&) = delete;
    CSeValueTransition& operator=(const CSeValueTransition&) = delete;

    // Starts over with new parameters at frame now; false when the user cannot be added.
    bool Reset(const SeTransitionParameters& parameters, SeUInt32 now, SeUInt32 frameMs);

    // SE_Success; SE_UserAlreadyInList when the user is already there; SE_UserListFull when there
    // are 255 or the array cannot grow.
    SERESULT AddUser(CSeTransitionUser* user);
    // SE_Success, or SE_UserNotInList when the user is not there; the last one leaves the
    // transition with no users.
    SERESULT RemoveUser(CSeTransitionUser* user);
    void ClearUsers();

    // Computes and reports the value at frame now; true when the target was reached.
    bool Step(SeUInt32 now);
    // Jumps to the target: the users get it with done set.
    void Finish();
    // Runs again after a pause: the start moves forward by the frames paused.
    void Retime(SeUInt32 now)
    {
        m_startFrame += now - m_pauseFrame;
        m_state = SeTransitionState_Running;
    }

    // A new target from frame now; with the offset meaning the value adds to the old target.
    void Retarget(SeUInt32 kind, SeReal32 target, SeTimeMs durationMs, SeUInt32 curve, SeValueMeaning meaning,
        SeUInt32 now, SeUInt32 frameMs);

    SeUInt32 Kind() const { return m_kind; }
    // Target and current value as the users see them (dB in dB mode).
    SeReal32 Target() const;
    SeReal32 Current() const { return m_current; }
    bool HasCurrent() const { return (m_flags & Flag_HasCurrent) != 0; }
    SeReal32 Progress() const { return m_progress; }
    SeUInt32 Curve() const { return m_curve; }
    SeUInt32 StartFrame() const { return m_startFrame; }
    SeUInt32 DurationFrames() const { return m_durationFrames; }
    SeUInt32 UserCount() const { return m_userCount; }

    SeTransitionState m_state = SeTransitionState_Created;
    SeUInt32 m_pauseFrame = 0;

    // Whole frames of a time in milliseconds: ceil(ms / frameMs); 0 for no time.
    static SeUInt32 FramesOf(SeTimeMs ms, SeUInt32 frameMs);

private:
    enum : SeUInt8
    {
        Flag_DbMode = 1,
        Flag_HasCurrent = 2,
    };

    SeUInt32 m_kind = SeTransitionKind_Unused;
    SeReal32 m_start = 0.0f;
    SeReal32 m_target = 0.0f;
    SeReal32 m_current = 0.0f;
    // The target as given in dB mode, reported exactly when the transition ends.
    SeReal32 m_targetDb = 0.0f;
    SeUInt32 m_startFrame = 0;
    SeUInt32 m_durationFrames = 0;
    SeReal32 m_progress = 0.0f;
    CSeArray<CSeTransitionUser*, 8> m_users;
    SeUInt8 m_userCount = 0;
    SeUInt32 m_curve = 4;
    SeUInt8 m_flags = 0;
    // Set while the users are being called: removed users leave an empty slot until the end.
    bool m_calling = false;
};
} // namespace SE
