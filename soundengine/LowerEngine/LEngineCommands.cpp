// The command list, and until voice pipelines exist the recording voices that carry the commands
// out: each lives from its play command to its stop, reports to its instance as a voice does and
// shows every command and frame to the recorder. A voice may wait for its stream (the recorder says
// when it is ready); the commands queued with its play wait with it.
#include "LowerEngine/LEngineCommands.h"

#include "LowerEngine/CSeRecordedVoice.h"
#include "LowerEngine/ISeLEngineRecorder.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "Memory/SeNew.h"

#include <atomic>

namespace SE
{
namespace LEngine
{
namespace
{
struct CommandNode
{
    CommandNode* next;
    ISeVoiceOwner* instance;
    SeUInt32 command;
    SeUInt32 batch;
    bool started;
};

constexpr SeUInt32 CommandBlockSize = 512;

// A singly linked list of voices through their m_pNext.
struct VoiceList
{
    CSeRecordedVoice* head = nullptr;
    CSeRecordedVoice* tail = nullptr;

    void Append(CSeRecordedVoice* voice)
    {
        voice->m_pNext = nullptr;
        (tail ? tail->m_pNext : head) = voice;
        tail = voice;
    }
    bool Remove(CSeRecordedVoice* voice)
    {
        CSeRecordedVoice* previous = nullptr;
        for (CSeRecordedVoice* v = head; v; previous = v, v = v->m_pNext)
        {
            if (v != voice)
                continue;
            (previous ? previous->m_pNext : head) = v->m_pNext;
            if (tail == v)
                tail = previous;
            v->m_pNext = nullptr;
            return true;
        }
        return false;
    }
    bool Contains(const CSeRecordedVoice* voice) const
    {
        for (const CSeRecordedVoice* v = head; v; v = v->m_pNext)
            if (v == voice)
                return true;
        return false;
    }
};

struct CommandState
{
    CommandNode* block = nullptr;
    CommandNode* freeList = nullptr;
    CommandNode* head = nullptr;
    CommandNode* tail = nullptr;
    SeUInt32 count = 0;
    SeUInt32 batch = 0;
    bool hasPlayCommands = false;
    // Connected voices, and those made but still waiting for their stream.
    VoiceList voices;
    VoiceList waiting;
};

CommandState g_state;
std::atomic<ISeLEngineRecorder*> g_recorder{nullptr};

SeMemPoolId Pool()
{
    return g_LEngineDefaultPoolId != SE_INVALID_POOL_ID ? g_LEngineDefaultPoolId : g_DefaultPoolId;
}

bool IsPlay(SeUInt32 command)
{
    return command == SeLECommand_Play || command == SeLECommand_PlayPaused;
}

bool InBlock(const CommandNode* node)
{
    return g_state.block && node >= g_state.block && node < g_state.block + CommandBlockSize;
}

void Recycle(CommandNode* node)
{
    if (InBlock(node))
    {
        node->next = g_state.freeList;
        g_state.freeList = node;
    }
    else
    {
        MemoryMgr::Free(Pool(), node);
    }
}

// Unlinks node, whose predecessor is previous, and recycles it.
void RemoveNode(CommandNode* previous, CommandNode* node)
{
    (previous ? previous->next : g_state.head) = node->next;
    if (g_state.tail == node)
        g_state.tail = previous;
    --g_state.count;
    Recycle(node);
}

CSeRecordedVoice* VoiceOf(const ISeVoiceOwner* instance)
{
    return static_cast<CSeRecordedVoice*>(instance->VoiceContext());
}

void FreeVoice(CSeRecordedVoice* voice)
{
    if (!g_state.voices.Remove(voice))
        g_state.waiting.Remove(voice);
    SeDelete(Pool(), voice);
}

void Record(ISeVoiceOwner* instance, SeUInt32 command)
{
    if (ISeLEngineRecorder* recorder = g_recorder.load(std::memory_order_acquire))
        recorder->OnCommand(instance, command, command == SeLECommand_Seek ? instance->PendingSeek() : 0.0f);
}

bool StreamReady(ISeVoiceOwner* instance)
{
    ISeLEngineRecorder* recorder = g_recorder.load(std::memory_order_acquire);
    return !recorder || recorder->IsStreamReady(instance);
}

// Makes the voice of a play command: connected at once when its stream is ready, else waiting.
// False when no voice can be had.
bool StartVoice(CommandNode* node)
{
    ISeVoiceOwner* instance = node->instance;
    auto* voice = SeNew<CSeRecordedVoice>(Pool(), instance);
    if (!voice)
        return false;
    instance->SetVoiceContext(voice);
    if (!StreamReady(instance))
    {
        g_state.waiting.Append(voice);
        return true;
    }
    g_state.voices.Append(voice);
    node->started = true;
    return true;
}

// False while the voice's stream is not ready; a ready waiting voice is connected.
bool ConnectWaitingVoice(ISeVoiceOwner* instance, CSeRecordedVoice* voice)
{
    if (!g_state.waiting.Contains(voice))
        return true;
    if (!StreamReady(instance))
        return false;
    g_state.waiting.Remove(voice);
    g_state.voices.Append(voice);
    return true;
}

// The voice a command reaches: a connected voice of the instance, else the instance's own (still
// waiting) voice; null when it has none.
CSeRecordedVoice* FindVoice(CommandNode* node)
{
    for (CSeRecordedVoice* voice = g_state.voices.head; voice; voice = voice->m_pNext)
    {
        if (voice->Instance() != node->instance)
            continue;
        if (!voice->IsNew())
            node->started = true;
        return voice;
    }
    return VoiceOf(node->instance);
}

void Start(CSeRecordedVoice* voice, bool paused)
{
    if (!voice->IsNew())
    {
        // A second play on a playing voice stops it.
        voice->ReportStopped();
        return;
    }
    voice->MarkStarted();
    voice->SetPaused(paused);
    voice->ReportStarted();
}

void Execute(CSeRecordedVoice* voice, ISeVoiceOwner* instance, SeUInt32 command)
{
    if (voice->IsStopped())
        return;
    if (!IsPlay(command) || voice->IsNew())
        Record(instance, command);
    switch (command)
    {
    case SeLECommand_Play: Start(voice, false); break;
    case SeLECommand_PlayPaused: Start(voice, true); break;
    case SeLECommand_Stop: voice->ReportStopped(); break;
    case SeLECommand_Pause: voice->SetPaused(true); break;
    case SeLECommand_Resume: voice->SetPaused(false); break;
    default: break;
    }
}

// Connects the batch's waiting voices whose streams are ready: false while one still waits.
bool ConnectBatch(CommandNode* first)
{
    bool ready = true;
    for (CommandNode* node = first; node && node->batch == first->batch; node = node->next)
    {
        if (node->started || !IsPlay(node->command))
            continue;
        CSeRecordedVoice* voice = VoiceOf(node->instance);
        if (!voice || voice->IsStopped())
            continue;
        if (ConnectWaitingVoice(node->instance, voice))
            node->started = true;
        else
            ready = false;
    }
    return ready;
}

// One batch at a time: a batch with a voice still waiting for its stream stays whole for a later
// frame, so that what one operation asked for takes effect together.
void ExecuteCommands()
{
    CommandNode* previous = nullptr;
    for (CommandNode* node = g_state.head; node;)
    {
        const SeUInt32 batch = node->batch;
        if (!ConnectBatch(node))
        {
            while (node && node->batch == batch)
            {
                previous = node;
                node = node->next;
            }
            continue;
        }
        while (node && node->batch == batch)
        {
            CommandNode* next = node->next;
            CSeRecordedVoice* voice = FindVoice(node);
            if (!voice)
            {
                RemoveNode(previous, node);
            }
            else if (!node->started)
            {
                // Only a stop reaches a voice not started yet; the rest waits for its start.
                if (node->command == SeLECommand_Stop)
                {
                    Record(node->instance, node->command);
                    RemoveNode(previous, node);
                    voice->ReportStopped();
                }
                else
                {
                    previous = node;
                }
            }
            else
            {
                ISeVoiceOwner* instance = node->instance;
                const SeUInt32 command = node->command;
                RemoveNode(previous, node);
                Execute(voice, instance, command);
            }
            node = next;
        }
    }
}

// A waiting voice whose instance stopped goes, with its commands.
void AdvanceWaitingVoices()
{
    for (CSeRecordedVoice* voice = g_state.waiting.head; voice;)
    {
        CSeRecordedVoice* next = voice->m_pNext;
        if (voice->IsStopped())
        {
            RemoveCommands(voice->Instance());
            voice->Destroy(false);
            FreeVoice(voice);
        }
        voice = next;
    }
}

void RunVoices()
{
    ISeLEngineRecorder* recorder = g_recorder.load(std::memory_order_acquire);
    for (CSeRecordedVoice* voice = g_state.voices.head; voice;)
    {
        CSeRecordedVoice* next = voice->m_pNext;
        ISeVoiceOwner* instance = voice->Instance();
        if (!voice->IsStopped())
        {
            instance->CalcParametersIfNeeded();
            if (recorder)
                recorder->OnVoiceFrame(*voice);
            // A silent voice follows its instance: it stops when the instance stopped, pauses when
            // the instance paused.
            if (!voice->IsStopped() && !voice->IsDestroyed() && instance->Gain() <= 0.0f)
            {
                if (instance->IsStopped())
                    voice->ReportStopped();
                else if (instance->IsPaused())
                    voice->SetPaused(true);
            }
        }
        if (voice->IsStopped() && !voice->IsDestroyed())
            voice->Destroy(false);
        if (voice->IsDestroyed())
            FreeVoice(voice);
        voice = next;
    }
}
} // namespace

void SetRecorder(ISeLEngineRecorder* recorder)
{
    g_recorder.store(recorder, std::memory_order_release);
}

ISeLEngineRecorder* Recorder()
{
    return g_recorder.load(std::memory_order_acquire);
}

SERESULT InitCommands()
{
    g_state = CommandState{};
    g_state.block = static_cast<CommandNode*>(MemoryMgr::Malign(Pool(), sizeof(CommandNode) * CommandBlockSize, alignof(CommandNode)));
    if (!g_state.block)
        return SE_InsufficientMemory;
    for (SeUInt32 i = CommandBlockSize; i-- > 0;)
    {
        g_state.block[i].next = g_state.freeList;
        g_state.freeList = g_state.block + i;
    }
    return SE_Success;
}

void TermCommands()
{
    while (CommandNode* node = g_state.head)
        RemoveNode(nullptr, node);
    // The voices go without telling their instances: those are ended by the voice manager.
    for (VoiceList* list : {&g_state.voices, &g_state.waiting})
    {
        while (CSeRecordedVoice* voice = list->head)
        {
            voice->Instance()->SetVoiceContext(nullptr);
            FreeVoice(voice);
        }
    }
    if (g_state.block)
        MemoryMgr::Free(Pool(), g_state.block);
    g_state = CommandState{};
}

SERESULT EnqueueCommand(SeUInt32 command, ISeVoiceOwner* instance)
{
    CommandNode* node = g_state.freeList;
    if (node)
        g_state.freeList = node->next;
    else if ((node = static_cast<CommandNode*>(MemoryMgr::Malign(Pool(), sizeof(CommandNode), alignof(CommandNode)))) == nullptr)
        return SE_Fail;
    *node = CommandNode{nullptr, instance, command, g_state.batch, false};
    (g_state.tail ? g_state.tail->next : g_state.head) = node;
    g_state.tail = node;
    ++g_state.count;
    if (IsPlay(command))
        g_state.hasPlayCommands = true;
    return SE_Success;
}

SERESULT EnqueueStop(ISeVoiceOwner* instance)
{
    for (CommandNode* node = g_state.head; node; node = node->next)
    {
        if (node->instance != instance)
            continue;
        if (IsPlay(node->command) && !VoiceOf(instance))
        {
            // The sound never starts: its voice is gone before it was made.
            RemoveCommands(instance);
            instance->NotifyVoiceDestroyed(true);
            return SE_Success;
        }
        break;
    }
    return EnqueueCommand(SeLECommand_Stop, instance);
}

void RemoveCommands(ISeVoiceOwner* instance)
{
    CommandNode* previous = nullptr;
    for (CommandNode* node = g_state.head; node;)
    {
        CommandNode* next = node->next;
        if (node->instance == instance)
            RemoveNode(previous, node);
        else
            previous = node;
        node = next;
    }
}

SeUInt32 QueuedCommandCount()
{
    return g_state.count;
}

void NextCommandBatch()
{
    ++g_state.batch;
}

bool HasPendingPlayCommands()
{
    return g_state.hasPlayCommands;
}

void ProcessPlayCommands()
{
    CommandNode* previous = nullptr;
    for (CommandNode* node = g_state.head; node;)
    {
        CommandNode* next = node->next;
        if (IsPlay(node->command) && !VoiceOf(node->instance) && !StartVoice(node))
        {
            ISeVoiceOwner* instance = node->instance;
            RemoveNode(previous, node);
            instance->NotifyVoiceDestroyed(true);
        }
        else
        {
            previous = node;
        }
        node = next;
    }
    g_state.hasPlayCommands = false;
}

void PerformCommands()
{
    if (g_state.hasPlayCommands)
        ProcessPlayCommands();
    ExecuteCommands();
    AdvanceWaitingVoices();
    RunVoices();
}

SeUInt32 WaitingVoiceCount()
{
    SeUInt32 count = 0;
    for (const CSeRecordedVoice* voice = g_state.waiting.head; voice; voice = voice->m_pNext)
        ++count;
    return count;
}
} // namespace LEngine

void CSeRecordedVoice::ReportStarted()
{
    m_pInstance->NotifyVoiceStarted();
}

void CSeRecordedVoice::ReportEnding(SeReal32 remainingMs)
{
    m_pInstance->NotifyVoiceEnding(remainingMs);
}

void CSeRecordedVoice::ReportStopped()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_pInstance->NotifyVoiceStopped();
}

void CSeRecordedVoice::Destroy(bool failed)
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_stopped = true;
    m_pInstance->NotifyVoiceDestroyed(failed);
}
} // namespace SE
