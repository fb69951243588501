# Rewrites includes moved by "The audio clock (the audio thread's id, the frame counter, the command sequence, the output's frame length and rate) lives in Base and the delayed-action queue in Hierarchy/Actions, and the bank thread hands unloads to the audio thread through a hand-off the engine installs, so nothing below the sound engine's API includes it; behaviour is unchanged"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-sound-clock-and-delayed-actions.sed
# The delayed actions are CSeDelayedActionQueue's (Hierarchy/Actions/CSeDelayedActionQueue.h), reached by
# g_pDelayedActions, which is null exactly when g_pEventMgr is; the audio thread's id, the frame
# counter, the command sequence and the output's frame length and rate are CSeAudioClock's
# (Events/CSeAudioClock.h, included by LowerEngine/LEngine.h and Api/CSeEventManager.h). Below Api/,
# replace the include of Api/CSeEventManager.h by the one of those two that the file uses.
s/g_pEventMgr->\(EnqueueDelayedAction\|PauseDelayedAction\|RemoveDelayedAction\|ForgetInstigator\|StopDelayedActions\|BreakDelayedActions\|PauseDelayedActions\|ResumeDelayedActions\|StopDelayedActionsOfObject\|PauseDelayedActionsOfObject\|ResumeDelayedActionsOfObject\|RemoveWaitingActionsOfNode\|RemovePausedActionsOfNode\|DiscardDelayedActionsOfAction\|PauseDelayedActionsOfAction\|ResumeDelayedActionsOfAction\|DiscardDelayedActionsOfPlayingID\|PauseDelayedActionsOfPlayingID\|ResumeDelayedActionsOfPlayingID\|WaitingActionCount\|PausedActionCount\)(/g_pDelayedActions->\1(/g
s/g_pEventMgr->FrameCounter()/CSeAudioClock::FrameCounter()/g
s/CSeEventManager::AudioThreadId()/CSeAudioClock::AudioThreadId()/g
s/CSeEventManager::CommandSequence()/CSeAudioClock::CommandSequence()/g
s/LEngine::FrameLength\b/CSeAudioClock::FrameLength/g
s/LEngine::SampleRate()/CSeAudioClock::SampleRate()/g
