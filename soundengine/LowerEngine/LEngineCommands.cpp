// The command list: play commands make voices (the voice pipelines, or the recording voices while a
// recorder watches), a voice may wait for its stream and its start offset, and the commands queued
// with its play wait with it. The frame's voice pass renders every connected voice.
#include "LowerEngine/LEngineCommands.h"

#include "Base/SoundEngineState.h"
#include "LowerEngine/CSeRecordedVoice.h"
#include "LowerEngine/ISeLEngineRecorder.h"
#include "LowerEngine/ISeVoiceLog.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Voice/CSeVoicePipeline.h"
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
    CSeVoice* head = nullptr;
    CSeVoice* tail = nullptr;

    void Append(CSeVoice* voice)
    {
        voice->m_pNext = nullptr;
        (tail ? tail->m_pNext : head) = voice;
        tail = voice;
    }
    bool Remove(CSeVoice* voice)
    {
        CSeVoice* previous = nullptr;
        for (CSeVoice* v = head; v; previous = v, v = v->m_pNext)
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
    bool Contains(const CSeVoice* voice) const
    {
        for (const CSeVoice* v = head; v; v = v->m_pNext)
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

CSeVoice* VoiceOf(const ISeVoiceOwner* instance)
{
    return static_cast<CSeVoice*>(instance->VoiceContext());
}

void FreeVoice(CSeVoice* voice)
{
    if (!g_state.voices.Remove(voice))
        g_state.waiting.Remove(voice);
    SeDelete(Pool(), voice);
}

// A voice pipeline, or while a recorder watches a recording voice.
CSeVoice* MakeVoice(ISeVoiceOwner* instance)
{
    if (g_recorder.load(std::memory_order_acquire))
        return SeNew<CSeRecordedVoice>(Pool(), instance);
    return SeNew<CSeVoicePipeline>(Pool(), instance);
}

// The play command was carried out by a voice already playing the instance's chain.
constexpr SERESULT HandedOver = SE_AlreadyChild;

// Makes the voice of a play command: connected at once when its stream is ready, else waiting (1:
// the command stays). HandedOver when a voice of its chain takes the instance on; a failure when
// no voice can be had or it cannot play (the voice is gone again).
SERESULT StartVoice(CommandNode* node)
{
    ISeVoiceOwner* instance = node->instance;
    if (instance->ContinuationID() != 0)
    {
        for (CSeVoice* voice = g_state.voices.head; voice; voice = voice->m_pNext)
        {
            const SERESULT result = voice->Continue(instance);
            if (result == SE_Success)
                return HandedOver;
            if (result != SE_NotHandled)
                return result;
        }
    }
    CSeVoice* voice = MakeVoice(instance);
    if (!voice)
        return SE_Fail;
    instance->SetVoiceContext(voice);
    const SERESULT result = voice->Init();
    if (result == SE_NotReadyYet)
    {
        g_state.waiting.Append(voice);
        if (ISeVoiceLog* log = VoiceLog())
            log->OnVoiceWaiting(instance->PlayingID(), instance->SoundID());
        return SE_Success;
    }
    if (result == SE_Success && voice->Connect())
    {
        g_state.voices.Append(voice);
        node->started = true;
        return SE_Success;
    }
    instance->SetVoiceContext(nullptr);
    SeDelete(Pool(), voice);
    return result == SE_Success ? SE_Fail : result;
}

// False while the voice waits for its stream or its start offset; a waiting voice that may start
// is connected, or destroyed when it cannot play.
bool ConnectWaitingVoice(CSeVoice* voice)
{
    if (!g_state.waiting.Contains(voice))
        return true;
    const SERESULT result = voice->CanStart();
    if (result == SE_NotReadyYet)
        return false;
    g_state.waiting.Remove(voice);
    if (result == SE_Success && voice->Connect())
    {
        g_state.voices.Append(voice);
        return true;
    }
    voice->Destroy(true);
    SeDelete(Pool(), voice);
    return true;
}

// The voice a command reaches: a connected voice playing for the instance (for stop and stop
// looping also one whose next source is the instance's), else the instance's own (still waiting)
// voice; null when it has none.
CSeVoice* FindVoice(CommandNode* node)
{
    const bool orNext = node->command == SeLECommand_StopLooping || node->command == SeLECommand_Stop;
    for (CSeVoice* voice = g_state.voices.head; voice; voice = voice->m_pNext)
    {
        if (!voice->PlaysFor(node->instance, orNext))
            continue;
        if (!voice->IsNew())
            node->started = true;
        return voice;
    }
    CSeVoice* own = VoiceOf(node->instance);
    return own && (orNext || own->PlaysFor(node->instance, false)) ? own : nullptr;
}

// Connects the batch's waiting voices that may start: false while one still waits.
bool ConnectBatch(CommandNode* first)
{
    bool ready = true;
    for (CommandNode* node = first; node && node->batch == first->batch; node = node->next)
    {
        if (node->started || !IsPlay(node->command))
            continue;
        CSeVoice* voice = VoiceOf(node->instance);
        if (!voice || voice->IsStopped())
            continue;
        if (ConnectWaitingVoice(voice))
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
            CSeVoice* voice = FindVoice(node);
            if (!voice)
            {
                RemoveNode(previous, node);
            }
            else if (!node->started)
            {
                // Only a stop reaches a voice not started yet; the rest waits for its start.
                if (node->command == SeLECommand_Stop)
                {
                    ISeVoiceOwner* instance = node->instance;
                    RemoveNode(previous, node);
                    voice->Execute(SeLECommand_Stop, instance);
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
                if (!voice->IsStopped())
                    voice->Execute(command, instance);
            }
            node = next;
        }
    }
}

} // namespace

void AdvanceWaitingVoices(SeUInt32 frames)
{
    for (CSeVoice* voice = g_state.waiting.head; voice;)
    {
        CSeVoice* next = voice->m_pNext;
        ISeVoiceOwner* instance = voice->Instance();
        if (voice->IsStopped())
        {
            RemoveCommands(instance);
            voice->Destroy(false);
            FreeVoice(voice);
        }
        else if (instance->StartOffset() >= 0)
        {
            // Motion voices count their own, shorter passes.
            const SeUInt32 pass = instance->IsMotion() ? CSeAudioClock::VoiceFrameLength(true) : frames;
            instance->SetStartOffset(instance->StartOffset() - static_cast<SeInt32>(pass));
        }
        voice = next;
    }
}

void RunVoices()
{
    for (CSeVoice* voice = g_state.voices.head; voice;)
    {
        CSeVoice* next = voice->m_pNext;
        if (!voice->IsStopped())
            voice->RunFrame();
        if (voice->IsStopped() && !voice->IsDestroyed())
        {
            RemoveCommands(voice->Instance());
            voice->Destroy(false);
        }
        if (voice->IsDestroyed())
            FreeVoice(voice);
        voice = next;
    }
}

void DestroyAllVoices()
{
    // The voices go without telling their instances: those are ended by the voice manager.
    for (VoiceList* list : {&g_state.voices, &g_state.waiting})
    {
        while (CSeVoice* voice = list->head)
        {
            voice->Instance()->SetVoiceContext(nullptr);
            FreeVoice(voice);
        }
    }
}

void ForEachVoice(void (*visit)(const CSeVoice& voice, void* context), void* context)
{
    for (const VoiceList* list : {&g_state.voices, &g_state.waiting})
        for (const CSeVoice* voice = list->head; voice; voice = voice->m_pNext)
            visit(*voice, context);
}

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
    g_state.block = static_cast<CommandNode*>(
        MemoryMgr::Malign(Pool(), sizeof(CommandNode) * CommandBlockSize, alignof(CommandNode)));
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
    DestroyAllVoices();
    if (g_state.block)
        MemoryMgr::Free(Pool(), g_state.block);
    g_state = CommandState{};
}

SERESULT EnqueueCommand(SeUInt32 command, ISeVoiceOwner* instance)
{
    CommandNode* node = g_state.freeList;
    if (node)
        g_state.freeList = node->next;
    else if ((node = static_cast<CommandNode*>(MemoryMgr::Malign(Pool(), sizeof(CommandNode), alignof(CommandNode))))
        == nullptr)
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
        const SERESULT result = IsPlay(node->command) && !VoiceOf(node->instance) ? StartVoice(node) : SE_Success;
        if (result != SE_Success)
        {
            ISeVoiceOwner* instance = node->instance;
            RemoveNode(previous, node);
            if (result != HandedOver)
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
}

SeUInt32 WaitingVoiceCount()
{
    SeUInt32 count = 0;
    for (const CSeVoice* voice = g_state.waiting.head; voice; voice = voice->m_pNext)
        ++count;
    return count;
}
} // namespace LEngine
} // namespace SE
