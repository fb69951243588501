#pragma once
// The lower engine's command list: what playback instances ask of their voices (play, play paused,
// stop, pause, resume, stop looping, seek), carried out at the start of the next rendered frame.
#include "Base/SeTypes.h"

namespace SE
{
class CSeVoice;
class ISeVoiceOwner;

namespace LEngine
{
enum SeLEngineCommand : SeUInt32
{
    SeLECommand_Play = 0,
    SeLECommand_PlayPaused = 1,
    SeLECommand_Stop = 2,
    SeLECommand_Pause = 3,
    SeLECommand_Resume = 4,
    SeLECommand_StopLooping = 5,
    SeLECommand_Seek = 6,
};

// SE_InsufficientMemory when the node block cannot be allocated.
SERESULT InitCommands();
// Recycles every queued command, destroys the voices left and frees the nodes.
void TermCommands();

// Every command but stop: SE_Success, or SE_Fail when no node can be had.
SERESULT EnqueueCommand(SeUInt32 command, ISeVoiceOwner* instance);
// A stop before the voice exists drops the play: the instance is told at once that its voice is
// gone. Otherwise a stop command is queued.
SERESULT EnqueueStop(ISeVoiceOwner* instance);
void RemoveCommands(ISeVoiceOwner* instance);
SeUInt32 QueuedCommandCount();

// Closes the batch: the commands one operation queued take effect together, in the frame where
// every voice they start has its stream ready.
void NextCommandBatch();

// True while a play command waits for its voice to be made.
bool HasPendingPlayCommands();
// Makes the voices of the queued play commands; a voice whose stream is not ready yet waits.
void ProcessPlayCommands();

// The frame's command pass: queued commands reach their voices batch by batch.
void PerformCommands();
// The start of the mixing pass: waiting voices whose instance stopped go, the others' start
// offsets count down by a pass.
void AdvanceWaitingVoices(SeUInt32 frames);
// Every connected voice runs its frame; the stopped ones go.
void RunVoices();
// Sound-engine shut-down: every voice goes without telling its instance.
void DestroyAllVoices();
// Voices made and still waiting for their stream.
SeUInt32 WaitingVoiceCount();
// Every voice made: the connected ones, then those waiting.
void ForEachVoice(void (*visit)(const CSeVoice& voice, void* context), void* context);
} // namespace LEngine
} // namespace SE
