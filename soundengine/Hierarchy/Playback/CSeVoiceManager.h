#pragma once
// Whether a sound may start, its start, the list of live playback instances, the voice and
// instance limits once per frame, and the voice notifications carried back to the instances at a
// safe point of the frame. Audio thread only (or the bank thread under the global lock).
#include "Base/SeTypes.h"

namespace SE
{
class CSeHierarchyNode;
class CSeInstanceLimiter;
class CSeLoadedBank;
class CSePlaybackInstance;
class CSeRegisteredObj;
class CSeSourceDescription;
struct SeNodePlayParams;
struct SePriorityRecord;
struct TransParams;

// Deferred voice commands.
enum SeVoiceCommand : SeUInt32
{
    SeVoiceCommand_Started = 1,
    SeVoiceCommand_Stopped = 2,
    SeVoiceCommand_Ending = 3, // value: remaining milliseconds
    SeVoiceCommand_Destroyed = 4, // argument 1: the voice failed or never started
};

class CSeVoiceManager
{
public:
    // The deferred-command block, then the lower engine's start-up.
    static SERESULT Init();
    // Every live instance ends without a command; the lower engine's shut-down follows.
    static void Term();

    // 1 started, 2 failed, 3 refused by a limit or by memory (the node's count restored).
    static SERESULT PlaySound(CSeHierarchyNode* sound, CSeSourceDescription* source, SeNodePlayParams& params);

    // Stops (kind 0), pauses (1) or resumes (2) the sound's live instances of the game object and
    // playing id (null and 0 match all).
    static SERESULT ApplyToInstances(SeUInt32 kind, CSeHierarchyNode* sound, CSeRegisteredObj* gameObj,
        SePlayingID playingId, const TransParams& trans, bool resumeFully);
    // The instance limits' search: the lowest priority below the new one is killed, or let go to
    // its behaviour. SE_Success, or SE_LimitReached (use-behaviour set) or SE_Fail when none could be.
    static SERESULT FindLowestPriorityInstance(SeReal32 priority, CSeRegisteredObj* gameObj, CSeHierarchyNode* node,
        bool newestOnTies, bool useBehaviour, CSeHierarchyNode** victimNode);
    static void StopVoicesUsingBank(CSeLoadedBank* bank);
    // The players' devices changed: voices positioned by their game object make their motion
    // rows again for the players there are now.
    static void ReleaseMotionParamsOfGameObjectVoices();

    // From a voice notification: queued, never processed here. Without an entry the command
    // waits as a bit on the instance.
    static void QueueVoiceCommand(CSePlaybackInstance* instance, SeUInt32 command, SeUInt32 argument, SeReal32 value);
    static void ProcessDeferredCommands();
    static void ApplyInstanceLimits();

    // Voice limit and counts.
    static SeUInt16 VoiceLimit();
    static SeUInt32 LiveCount();
    static SeUInt32 VirtualCount();
    static CSePlaybackInstance* FirstLive();
    static CSeInstanceLimiter& GlobalLimiter();
    static void CountVirtual(int delta);
    // Enforces the voice limit when an instance came back from virtual.
    static void OnBecameReal(bool checkLimit);

    // The active limiters lists.
    static void AddActiveLimiter(CSeInstanceLimiter* limiter);
    static void RemoveActiveLimiter(CSeInstanceLimiter* limiter);

    // Single allocations taken for deferred commands since start-up, and those not yet freed.
    static SeUInt32 OverflowAllocations();
    static SeUInt32 OverflowOutstanding();
};
} // namespace SE
