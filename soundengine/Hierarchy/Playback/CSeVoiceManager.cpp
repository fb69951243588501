#include "Hierarchy/Playback/CSeVoiceManager.h"

#include "Base/SeThreadGuard.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Objects/CSeGlobalLimits.h"
#include "Objects/CSeRegisteredObj.h"
#include "Events/SeExternalSourceArray.h"
#include "Base/SoundEngineState.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"
#include "Hierarchy/Playback/CSeDynamicSequence.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Positioning/SeDistancePriority.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineCommands.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
struct SeDeferredVoiceCommand
{
    SeDeferredVoiceCommand* next;
    CSePlaybackInstance* instance;
    SeUInt32 command;
    SeUInt32 argument;
    SeReal32 value;
};

constexpr SeUInt32 DeferredBlockSize = 64;

struct VoiceManagerState
{
    SeDeferredVoiceCommand* block = nullptr;
    SeDeferredVoiceCommand* freeList = nullptr;
    SeDeferredVoiceCommand* head = nullptr;
    SeDeferredVoiceCommand* tail = nullptr;
    SeUInt32 overflowAllocations = 0;
    SeUInt32 overflowOutstanding = 0;
    // Commands that found no entry wait as bits on their instance.
    bool pendingBits = false;

    CSePlaybackInstance* liveHead = nullptr;
    CSePlaybackInstance* liveTail = nullptr;
    SeUInt32 liveCount = 0;
    SeUInt32 virtualCount = 0;

    CSeInstanceLimiter globalLimiter{0, false, true};
    CSeInstanceLimiter* busLimiters = nullptr;
    CSeInstanceLimiter* nodeLimiters = nullptr;
};

VoiceManagerState& State()
{
    // Never destroyed: an audio thread still running at exit may read it; Term empties it.
    static VoiceManagerState* s_state = new VoiceManagerState;
    return *s_state;
}

bool InBlock(const SeDeferredVoiceCommand* entry)
{
    const VoiceManagerState& s = State();
    return s.block && entry >= s.block && entry < s.block + DeferredBlockSize;
}

void FreeEntry(SeDeferredVoiceCommand* entry)
{
    VoiceManagerState& s = State();
    if (InBlock(entry))
    {
        entry->next = s.freeList;
        s.freeList = entry;
        return;
    }
    --s.overflowOutstanding;
    MemoryMgr::Free(g_DefaultPoolId, entry);
}

CSeInstanceLimiter*& ListOf(CSeInstanceLimiter::Kind kind)
{
    return kind == CSeInstanceLimiter::Kind_Bus ? State().busLimiters : State().nodeLimiters;
}

void Unlink(CSePlaybackInstance* instance)
{
    VoiceManagerState& s = State();
    CSePlaybackInstance* previous = nullptr;
    for (CSePlaybackInstance* walk = s.liveHead; walk; previous = walk, walk = walk->m_pNextLive)
    {
        if (walk != instance)
            continue;
        (previous ? previous->m_pNextLive : s.liveHead) = walk->m_pNextLive;
        if (s.liveTail == walk)
            s.liveTail = previous;
        --s.liveCount;
        walk->m_pNextLive = nullptr;
        return;
    }
}

void Destroy(CSePlaybackInstance* instance, bool failed)
{
    instance->Term(failed);
    SeDelete(g_DefaultPoolId, instance);
}

// The instance's pending bits, in the order the voice reported them.
void ProcessPendingBits(CSePlaybackInstance* instance)
{
    const SeUInt8 bits = instance->m_pendingCommands;
    instance->m_pendingCommands = 0;
    for (SeUInt32 command = SeVoiceCommand_Started; command <= SeVoiceCommand_Ending; ++command)
        if (bits & (1u << command))
            instance->ProcessDeferredCommand(
                command, 0, command == SeVoiceCommand_Ending ? instance->m_pendingEndingMs : 0.0f);
    if (bits & (1u << SeVoiceCommand_Destroyed))
    {
        instance->ProcessDeferredCommand(SeVoiceCommand_Destroyed, instance->m_pendingDestroyFailed, 0.0f);
        Unlink(instance);
        Destroy(instance, instance->m_pendingDestroyFailed != 0);
    }
}

SeReal32 PoolUse(SeMemPoolId pool)
{
    if (pool == SE_INVALID_POOL_ID)
        return 0.0f;
    MemoryMgr::PoolMemInfo info{};
    MemoryMgr::GetPoolMemoryUsed(pool, info);
    return info.uReserved == 0 ? 0.0f : static_cast<SeReal32>(info.uUsed) / info.uReserved;
}

// The live instance a contest may take: not killed, not virtual, not asked to go virtual and (when
// asked) with a behaviour other than "keep playing". Ties go to the later one when laterOnTies.
CSePlaybackInstance* LowestCandidate(
    CSeRegisteredObj* gameObj, const CSeHierarchyNode* node, bool useBehaviour, bool laterOnTies)
{
    CSePlaybackInstance* lowest = nullptr;
    for (CSePlaybackInstance* walk = State().liveHead; walk; walk = walk->m_pNextLive)
    {
        if (walk->IsKilled() || walk->IsVirtual() || walk->HasVirtualRequest())
            continue;
        if (gameObj && walk->GameObj() != gameObj)
            continue;
        if (node && !walk->Sound()->IsInLimitScope(node->ID()))
            continue;
        if (useBehaviour && walk->GetOverLimitBehavior() == SeVirtualBehaviour_KeepPlaying)
            continue;
        if (!lowest || walk->m_priority < lowest->m_priority || (laterOnTies && walk->m_priority == lowest->m_priority))
            lowest = walk;
    }
    return lowest;
}

// Memory short: the lowest-priority live instance gives way to a higher priority.
bool CheckMemory(SeReal32 priority)
{
    const SeReal32 defaultRatio = g_Settings.defaultPoolLowMemoryRatio;
    const SeReal32 engineRatio = g_PlatformSettings.lowerEnginePoolLowMemoryRatio;
    const bool shortOfMemory = (defaultRatio < 1.0f && PoolUse(g_DefaultPoolId) > defaultRatio)
        || (engineRatio < 1.0f && PoolUse(g_LEngineDefaultPoolId) > engineRatio);
    if (!shortOfMemory)
        return true;
    CSePlaybackInstance* lowest = LowestCandidate(nullptr, nullptr, false, true);
    if (!lowest || !(priority > lowest->m_priority))
        return false;
    lowest->Kill(false);
    return true;
}

SERESULT CheckVoiceCount(SeReal32 priority)
{
    const VoiceManagerState& s = State();
    if (static_cast<SeInt64>(s.liveCount) - s.virtualCount + 1 <= CSeGlobalLimits::MaxNumVoices())
        return SE_Success;
    CSePlaybackInstance* lowest = LowestCandidate(nullptr, nullptr, true, true);
    if (!lowest || !(priority > lowest->m_priority))
        return SE_LimitReached;
    if (lowest->GetOverLimitBehavior() == SeVirtualBehaviour_Kill)
        lowest->Kill(true);
    return SE_Success;
}

// The play count a sound took for a play that may still give up: undone when the hold leaves,
// unless an instance has taken the count over.
class PlayCountHold
{
public:
    PlayCountHold(CSeHierarchyNode* sound, SePlayCountParams& counts) : m_pSound(sound), m_counts(counts) {}
    ~PlayCountHold()
    {
        if (!m_pSound)
            return;
        m_counts.limitHandled = false;
        m_pSound->RemovePlayCount(m_counts);
    }
    PlayCountHold(const PlayCountHold&) = delete;
    PlayCountHold& operator=(const PlayCountHold&) = delete;

    void Keep() { m_pSound = nullptr; }

private:
    CSeHierarchyNode* m_pSound;
    SePlayCountParams& m_counts;
};

// An external source takes its media from the post's array: a copy of the description, owned by
// the instance. 2 without a matching entry, 52 when the copy cannot be made.
SERESULT ResolveExternalSource(CSeSourceDescription*& source, const SeNodePlayParams& params)
{
    const SeExternalSourceArray* sources = params.customParams.externalSources;
    CSeSourceDescription* copy = source->Clone();
    if (!copy)
        return SE_InsufficientMemory;
    const SeExternalSourceInfo* match = nullptr;
    for (SeUInt32 i = 0; sources && i < sources->count; ++i)
        if (sources->Entries()[i].cookie == source->m_sourceId)
            match = &sources->Entries()[i];
    if (!match)
    {
        SeDelete(g_DefaultPoolId, copy);
        return SE_Fail;
    }
    const SePluginID codec = (match->codecId << 16) | 1;
    SERESULT result = SE_Success;
    if (match->fileName)
        result = copy->SetFileSource(source->m_sourceId, codec, match->fileName, false, false);
    else if (match->inMemoryData && match->inMemorySize != 0)
        copy->SetMemorySource(codec, match->inMemoryData, source->m_sourceId, SE_INVALID_FILE_ID, 0,
            match->inMemorySize, SeStorage_InMemory << SeSourceFormat_StorageShift);
    else
        copy->SetSource(
            codec, source->m_sourceId, match->fileId, 0, 0, SeStorage_Streamed << SeSourceFormat_StorageShift);
    if (result != SE_Success)
    {
        SeDelete(g_DefaultPoolId, copy);
        return result;
    }
    source = copy;
    return SE_Success;
}
} // namespace

SERESULT CSeVoiceManager::Init()
{
    VoiceManagerState& s = State();
    s.block = static_cast<SeDeferredVoiceCommand*>(MemoryMgr::Malign(
        g_DefaultPoolId, sizeof(SeDeferredVoiceCommand) * DeferredBlockSize, alignof(SeDeferredVoiceCommand)));
    if (!s.block)
        return SE_InsufficientMemory;
    s.freeList = nullptr;
    for (SeUInt32 i = DeferredBlockSize; i-- > 0;)
    {
        s.block[i].next = s.freeList;
        s.freeList = s.block + i;
    }
    s.head = s.tail = nullptr;
    s.overflowAllocations = s.overflowOutstanding = 0;
    s.liveHead = s.liveTail = nullptr;
    s.liveCount = s.virtualCount = 0;
    LEngine::SetPanningRule(0);
    SERESULT result = LEngine::Init();
    if (result == SE_Success)
        result = LEngine::InitCommands();
    return result;
}

void CSeVoiceManager::Term()
{
    VoiceManagerState& s = State();
    LEngine::TermCommands();
    while (CSePlaybackInstance* instance = s.liveHead)
    {
        s.liveHead = instance->m_pNextLive;
        instance->m_pNextLive = nullptr;
        instance->StopImmediately(0, true);
        Destroy(instance, false);
    }
    s.liveTail = nullptr;
    s.liveCount = s.virtualCount = 0;
    while (SeDeferredVoiceCommand* entry = s.head)
    {
        s.head = entry->next;
        FreeEntry(entry);
    }
    s.tail = nullptr;
    if (s.block)
        MemoryMgr::Free(g_DefaultPoolId, s.block);
    s.block = s.freeList = nullptr;
    s.globalLimiter.Term();
    s.busLimiters = s.nodeLimiters = nullptr;
    LEngine::Term();
}

SERESULT CSeVoiceManager::PlaySound(CSeHierarchyNode* sound, CSeSourceDescription* source, SeNodePlayParams& params)
{
    SE_ASSERT_AUDIO_THREAD();
    SePriorityRecord priority;
    sound->GetPriority(params.gameObj, priority.basePriority, priority.distanceOffset);
    const SeReal32 maxDistance = ScaledMaxDistance(sound, params.gameObj);
    priority.priority =
        DistanceScaledPriority(priority.basePriority, priority.distanceOffset, maxDistance, params.gameObj);
    if (!CheckMemory(priority.priority))
        return SE_NotHandled;
    const SERESULT voiceResult = CheckVoiceCount(priority.priority);

    SePlayCountParams counts;
    counts.priority = priority.priority;
    counts.gameObj = params.gameObj;
    SERESULT countResult = sound->AddPlayCount(counts);
    // A count that ran out of memory has already been undone.
    if (countResult == SE_InsufficientMemory)
        return SE_NotHandled;
    PlayCountHold countHold(sound, counts);
    auto* audioNode = static_cast<CSeAudioNode*>(sound);
    SeUInt16 resumeMode;
    const bool overLimit = voiceResult == SE_LimitReached || countResult == SE_LimitReached;
    if (countResult == SE_Fail
        || (overLimit && audioNode->GetVirtualVoiceSettings(resumeMode) == SeVirtualBehaviour_Kill))
        return SE_NotHandled;

    bool ownsSource = false;
    if ((source->m_pluginId >> 16) == SeCodec_ExternalSource)
    {
        const SERESULT result = ResolveExternalSource(source, params);
        if (result != SE_Success)
            return result;
        ownsSource = true;
    }
    CSeHierarchyNode* instigator = params.instigator ? params.instigator : sound;
    CSePlaybackInstance* instance = params.sequence
        ? params.sequence->CreatePlaybackInstance(
            sound, source, params, priority, counts.nodeLimiter, counts.busLimiter)
        : instigator->CreatePlaybackInstance(sound, source, params, priority, counts.nodeLimiter, counts.busLimiter);
    if (!instance)
    {
        if (ownsSource)
            SeDelete(g_DefaultPoolId, source);
        return SE_Fail;
    }
    // The instance gives the count back when it ends, failed or not.
    countHold.Keep();
    if (ownsSource)
        instance->SetOwnedSource();
    if (instance->Init() != SE_Success)
    {
        Destroy(instance, true);
        return SE_Fail;
    }
    instance->SetStartOffset(params.sampleOffset);
    instance->SetLoopCount(audioNode->GetLoopCount());
    instance->SetMaxDistance(maxDistance);
    VoiceManagerState& s = State();
    (s.liveTail ? s.liveTail->m_pNextLive : s.liveHead) = instance;
    s.liveTail = instance;
    ++s.liveCount;
    instance->StartPath();
    const TransParams noFade{0, SeCurveInterpolation_Linear};
    instance->PlayWithFade(params.fadeIn ? *params.fadeIn : noFade, params.startPaused);
    return SE_Success;
}

SERESULT CSeVoiceManager::ApplyToInstances(SeUInt32 kind, CSeHierarchyNode* sound, CSeRegisteredObj* gameObj,
    SePlayingID playingId, const TransParams& trans, bool resumeFully)
{
    SE_ASSERT_AUDIO_THREAD();
    for (CSePlaybackInstance* walk = State().liveHead; walk; walk = walk->m_pNextLive)
    {
        if (walk->Sound() != sound || (gameObj && walk->GameObj() != gameObj)
            || (playingId != SE_INVALID_PLAYING_ID && walk->PlayingID() != playingId))
            continue;
        switch (kind)
        {
        case 0:
            walk->StopWithFade(trans, true);
            break;
        case 1:
            walk->PauseWithFade(trans);
            break;
        case 2:
            walk->ResumeWithFade(trans, resumeFully);
            break;
        default:
            break;
        }
    }
    return SE_Success;
}

SERESULT CSeVoiceManager::FindLowestPriorityInstance(SeReal32 priority, CSeRegisteredObj* gameObj,
    CSeHierarchyNode* node, bool newestOnTies, bool useBehaviour, CSeHierarchyNode** victimNode)
{
    CSePlaybackInstance* lowest = LowestCandidate(gameObj, node, useBehaviour, newestOnTies);
    const bool wins = lowest && (newestOnTies ? priority > lowest->m_priority : priority >= lowest->m_priority);
    if (!wins)
        return useBehaviour ? SE_LimitReached : SE_Fail;
    if (victimNode)
        *victimNode = lowest->Sound();
    if (!useBehaviour || lowest->GetOverLimitBehavior() == SeVirtualBehaviour_Kill)
        lowest->Kill(false);
    return SE_Success;
}

void CSeVoiceManager::StopVoicesUsingBank(CSeLoadedBank* bank)
{
    for (CSePlaybackInstance* walk = State().liveHead; walk; walk = walk->m_pNextLive)
    {
        if (!walk->IsUsingBank(bank))
            continue;
        walk->StopImmediately(0, false);
        if (g_pDelayedActions)
            g_pDelayedActions->StopDelayedActions(walk->Sound(), nullptr, SE_INVALID_PLAYING_ID);
    }
}

void CSeVoiceManager::ReleaseMotionParamsOfGameObjectVoices()
{
    for (CSePlaybackInstance* walk = State().liveHead; walk; walk = walk->m_pNextLive)
        if (walk->HasPerPlayerMotion())
            walk->DropMotionParams();
}

void CSeVoiceManager::QueueVoiceCommand(
    CSePlaybackInstance* instance, SeUInt32 command, SeUInt32 argument, SeReal32 value)
{
    SE_ASSERT_AUDIO_THREAD();
    VoiceManagerState& s = State();
    SeDeferredVoiceCommand* entry = s.freeList;
    if (entry)
    {
        s.freeList = entry->next;
    }
    else if ((entry = static_cast<SeDeferredVoiceCommand*>(
                  MemoryMgr::Malign(g_DefaultPoolId, sizeof(SeDeferredVoiceCommand), alignof(SeDeferredVoiceCommand))))
        != nullptr)
    {
        ++s.overflowAllocations;
        ++s.overflowOutstanding;
    }
    else
    {
        // Never processed here: the lower engine is walking its voices. The command waits on the
        // instance until the frame's deferred pass.
        instance->m_pendingCommands = static_cast<SeUInt8>(instance->m_pendingCommands | (1u << command));
        if (command == SeVoiceCommand_Ending)
            instance->m_pendingEndingMs = value;
        if (command == SeVoiceCommand_Destroyed)
            instance->m_pendingDestroyFailed = static_cast<SeUInt8>(argument);
        s.pendingBits = true;
        return;
    }
    *entry = SeDeferredVoiceCommand{nullptr, instance, command, argument, value};
    (s.tail ? s.tail->next : s.head) = entry;
    s.tail = entry;
}

void CSeVoiceManager::ProcessDeferredCommands()
{
    SE_ASSERT_AUDIO_THREAD();
    VoiceManagerState& s = State();
    while (SeDeferredVoiceCommand* entry = s.head)
    {
        s.head = entry->next;
        if (!s.head)
            s.tail = nullptr;
        CSePlaybackInstance* instance = entry->instance;
        const SeDeferredVoiceCommand command = *entry;
        FreeEntry(entry);
        instance->ProcessDeferredCommand(command.command, command.argument, command.value);
        if (command.command == SeVoiceCommand_Destroyed)
        {
            Unlink(instance);
            Destroy(instance, command.argument != 0);
        }
    }
    if (!s.pendingBits)
        return;
    s.pendingBits = false;
    for (CSePlaybackInstance* walk = s.liveHead; walk;)
    {
        CSePlaybackInstance* next = walk->m_pNextLive;
        if (walk->m_pendingCommands)
            ProcessPendingBits(walk);
        walk = next;
    }
}

void CSeVoiceManager::ApplyInstanceLimits()
{
    SE_ASSERT_AUDIO_THREAD();
    VoiceManagerState& s = State();
    for (CSePlaybackInstance* walk = s.liveHead; walk; walk = walk->m_pNextLive)
        walk->LatchVirtualRequest();
    s.globalLimiter.SetMax(CSeGlobalLimits::MaxNumVoices());
    s.globalLimiter.Enforce();
    for (CSeInstanceLimiter* limiter = s.busLimiters; limiter; limiter = limiter->m_pNextActive)
        limiter->Enforce();
    for (CSeInstanceLimiter* limiter = s.nodeLimiters; limiter; limiter = limiter->m_pNextActive)
        limiter->Enforce();
}

SeUInt16 CSeVoiceManager::VoiceLimit()
{
    return CSeGlobalLimits::MaxNumVoices();
}

SeUInt32 CSeVoiceManager::LiveCount()
{
    return State().liveCount;
}

SeUInt32 CSeVoiceManager::VirtualCount()
{
    return State().virtualCount;
}

CSePlaybackInstance* CSeVoiceManager::FirstLive()
{
    return State().liveHead;
}

CSeInstanceLimiter& CSeVoiceManager::GlobalLimiter()
{
    return State().globalLimiter;
}

void CSeVoiceManager::CountVirtual(int delta)
{
    SeUInt32& count = State().virtualCount;
    if (delta > 0)
        ++count;
    else if (count != 0)
        --count;
}

void CSeVoiceManager::OnBecameReal(bool checkLimit)
{
    const VoiceManagerState& s = State();
    if (!checkLimit || static_cast<SeInt64>(s.liveCount) - s.virtualCount <= CSeGlobalLimits::MaxNumVoices())
        return;
    if (CSePlaybackInstance* lowest = LowestCandidate(nullptr, nullptr, true, true))
        if (lowest->GetOverLimitBehavior() == SeVirtualBehaviour_Kill)
            lowest->Kill(true);
}

void CSeVoiceManager::AddActiveLimiter(CSeInstanceLimiter* limiter)
{
    if (limiter->m_listed || limiter->m_kind == CSeInstanceLimiter::Kind_Global)
        return;
    CSeInstanceLimiter*& head = ListOf(limiter->m_kind);
    limiter->m_pPrevActive = nullptr;
    limiter->m_pNextActive = head;
    if (head)
        head->m_pPrevActive = limiter;
    head = limiter;
    limiter->m_listed = true;
}

void CSeVoiceManager::RemoveActiveLimiter(CSeInstanceLimiter* limiter)
{
    if (!limiter->m_listed)
        return;
    if (limiter->m_pPrevActive)
        limiter->m_pPrevActive->m_pNextActive = limiter->m_pNextActive;
    else
        ListOf(limiter->m_kind) = limiter->m_pNextActive;
    if (limiter->m_pNextActive)
        limiter->m_pNextActive->m_pPrevActive = limiter->m_pPrevActive;
    limiter->m_pNextActive = limiter->m_pPrevActive = nullptr;
    limiter->m_listed = false;
}

SeUInt32 CSeVoiceManager::OverflowAllocations()
{
    return State().overflowAllocations;
}

SeUInt32 CSeVoiceManager::OverflowOutstanding()
{
    return State().overflowOutstanding;
}
} // namespace SE
