// The command list, and until voice pipelines exist the recording voices that carry the commands
// out: each lives from its play command to its stop, reports to its instance as a voice does and
// shows every command and frame to the recorder.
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
};

constexpr SeUInt32 CommandBlockSize = 512;

struct CommandState
{
    CommandNode* block = nullptr;
    CommandNode* freeList = nullptr;
    CommandNode* head = nullptr;
    CommandNode* tail = nullptr;
    SeUInt32 count = 0;
    CSeRecordedVoice* voices = nullptr;
};

CommandState g_state;
std::atomic<ISeLEngineRecorder*> g_recorder{nullptr};

SeMemPoolId Pool()
{
    return g_LEngineDefaultPoolId != SE_INVALID_POOL_ID ? g_LEngineDefaultPoolId : g_DefaultPoolId;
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
    for (CSeRecordedVoice** link = &g_state.voices; *link; link = &(*link)->m_pNext)
    {
        if (*link == voice)
        {
            *link = voice->m_pNext;
            break;
        }
    }
    SeDelete(Pool(), voice);
}

void Record(ISeVoiceOwner* instance, SeUInt32 command)
{
    if (ISeLEngineRecorder* recorder = g_recorder.load(std::memory_order_acquire))
        recorder->OnCommand(instance, command, command == SeLECommand_Seek ? instance->PendingSeek() : 0.0f);
}

// A play command makes the voice, which starts at once: it has no stream to wait for.
void StartVoice(ISeVoiceOwner* instance, bool paused)
{
    auto* voice = SeNew<CSeRecordedVoice>(Pool(), instance);
    if (!voice)
    {
        instance->NotifyVoiceDestroyed(true);
        return;
    }
    voice->m_pNext = g_state.voices;
    g_state.voices = voice;
    instance->SetVoiceContext(voice);
    voice->SetPaused(paused);
    voice->ReportStarted();
}

void Execute(ISeVoiceOwner* instance, SeUInt32 command)
{
    CSeRecordedVoice* voice = VoiceOf(instance);
    if (command == SeLECommand_Play || command == SeLECommand_PlayPaused)
    {
        if (voice)
        {
            // A second play on a playing voice stops it.
            voice->ReportStopped();
            return;
        }
        Record(instance, command);
        StartVoice(instance, command == SeLECommand_PlayPaused);
        return;
    }
    if (!voice || voice->IsStopped())
        return;
    Record(instance, command);
    switch (command)
    {
    case SeLECommand_Stop: voice->ReportStopped(); break;
    case SeLECommand_Pause: voice->SetPaused(true); break;
    case SeLECommand_Resume: voice->SetPaused(false); break;
    default: break;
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
    while (CSeRecordedVoice* voice = g_state.voices)
    {
        voice->Instance()->SetVoiceContext(nullptr);
        FreeVoice(voice);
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
    *node = CommandNode{nullptr, instance, command};
    (g_state.tail ? g_state.tail->next : g_state.head) = node;
    g_state.tail = node;
    ++g_state.count;
    return SE_Success;
}

SERESULT EnqueueStop(ISeVoiceOwner* instance)
{
    for (CommandNode* node = g_state.head; node; node = node->next)
    {
        if (node->instance != instance)
            continue;
        if ((node->command == SeLECommand_Play || node->command == SeLECommand_PlayPaused) && !VoiceOf(instance))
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

void PerformCommands()
{
    while (CommandNode* node = g_state.head)
    {
        ISeVoiceOwner* instance = node->instance;
        const SeUInt32 command = node->command;
        RemoveNode(nullptr, node);
        Execute(instance, command);
    }

    ISeLEngineRecorder* recorder = g_recorder.load(std::memory_order_acquire);
    for (CSeRecordedVoice* voice = g_state.voices; voice;)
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
