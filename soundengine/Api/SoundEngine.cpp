#include "Api/SoundEngine.h"

#include "Api/CSeEventManager.h"
#include "Banks/CSeBankManager.h"
#include "Banks/CSeGameSyncSettings.h"
#include "Base/CSeObjectIndex.h"
#include "Base/CSePluginRegistry.h"
#include "Base/SeGlobalLock.h"
#include "Base/SoundEngineState.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/CSeSourcePositionTable.h"
#include "Hierarchy/CSeHierarchyItemLoader.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/LEngine.h"
#include "Memory/SeNew.h"
#include "Sync/CSeEnvCurveMgr.h"
#include "Objects/CSeGlobalLimits.h"
#include "Objects/CSeListeners.h"
#include "Objects/CSePathMgr.h"
#include "Objects/CSeRegistryMgr.h"
#include "Platform/CSeHostGlobalContext.h"
#include "Platform/SeClock.h"
#include "Streaming/ISeStreamMgr.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/CSeTransitionMgr.h"

#include <atomic>
#include <cstring>

SE::SeAssertHook g_pAssertHook = nullptr;
SE::CSeRTPCMgr* g_pRTPCMgr = nullptr;
SE::CSeRegistryMgr* g_pRegistryMgr = nullptr;

namespace SE
{
SeInitSettings g_Settings{};
SePlatformInitSettings g_PlatformSettings{};
SeReal32 g_TicksPerMs = 0.0f;
SeStateChangeHook g_pStateChangeHook = nullptr;
SeHircItemHook g_pHircItemHook = nullptr;

CSeEnvCurveMgr* g_pEnvCurveMgr = nullptr;
CSePlayingIdMgr* g_pPlayingIdMgr = nullptr;
CSeSourcePositionTable* g_pPositionTable = nullptr;
CSeTransitionMgr* g_pTransitionMgr = nullptr;
CSePathMgr* g_pPathMgr = nullptr;
CSeStateGroupMgr* g_pStateGroupMgr = nullptr;

namespace
{
constexpr SeUInt32 DefaultPoolSize = 16 * 1024 * 1024;
constexpr SeUInt32 DefaultPoolBlockSize = 64;
constexpr SeUInt16 DefaultRefillCount = 4;

bool g_initialized = false;
bool g_lowerEngineStarted = false;
std::atomic<SeUInt32> g_playingIdCounter{0};

// The bank thread's unloads reach the audio thread as a message of their own.
bool HandOffBankRelease(CSeLoadedBank* bank)
{
    SeApiMsgKillBank message{};
    message.header.type = SeApiMsg_KillBank;
    message.bank = bank;
    SERESULT result = g_pEventMgr->Enqueue(message);
    SoundEngine::RenderAudio();
    return result == SE_Success;
}

template <class TManager, class... TArgs>
SERESULT CreateManager(TManager*& manager, TArgs... initArgs)
{
    if (manager)
        return SE_Success;
    manager = SeNew<TManager>(g_DefaultPoolId);
    if (!manager)
        return SE_InsufficientMemory;
    return manager->Init(initArgs...);
}

template <class TManager>
void DestroyManager(TManager*& manager)
{
    if (!manager)
        return;
    manager->Term();
    SeDelete(g_DefaultPoolId, manager);
    manager = nullptr;
}

// Each manager is made only once, in this order; the first failure stops the others.
SERESULT CreateManagers()
{
    g_TicksPerMs = static_cast<SeReal32>(Clock::PerformanceFrequency() / 1000);

    if (!g_pIndex)
    {
        g_pIndex = SeNew<CSeObjectIndex>(g_DefaultPoolId);
        if (!g_pIndex)
            return SE_InsufficientMemory;
    }
    CSeListeners::Reset();
    SERESULT result = CreateManager(g_pRTPCMgr);
    if (result == SE_Success)
        result = CreateManager(g_pEnvCurveMgr);
    if (result == SE_Success)
        result = CreateManager(g_pBankMgr, g_Settings.preparePoolId, g_PlatformSettings.bankThread);
    if (g_pBankMgr)
        g_pBankMgr->SetReleaseHandOff(&HandOffBankRelease);
    if (result == SE_Success)
        result = CreateManager(g_pPlayingIdMgr);
    if (result == SE_Success)
        result = CreateManager(g_pPositionTable, CSeSourcePositionTable::InitialCapacity);
    if (result == SE_Success)
        result = CreateManager(g_pRegistryMgr);
    if (result == SE_Success)
        result = CreateManager(g_pTransitionMgr, g_Settings.maxNumTransitions);
    if (result == SE_Success)
        result = CreateManager(g_pPathMgr, g_Settings.maxNumPaths);
    if (result == SE_Success)
        result = CreateManager(g_pStateGroupMgr);
    // The initialisation bank's state groups, switch mappings and defaults go to the managers.
    if (result == SE_Success)
        g_pBankMgr->SetSettingsSink(&CSeGameSyncSettings::Get());
    CSeHierarchyItemLoader::Install();
    return result;
}

SERESULT StartAudio()
{
    LEngine::SetPlatformSettings(g_PlatformSettings);
    g_lowerEngineStarted = true;
    SERESULT result = CSeVoiceManager::Init();
    if (result != SE_Success)
        return result;

    g_pEventMgr = SeNew<CSeEventManager>(g_DefaultPoolId);
    if (!g_pEventMgr)
        return SE_InsufficientMemory;
    result = g_pEventMgr->Init(g_Settings.commandQueueSize / CSeChunkRing::ChunkSize, g_DefaultPoolId);
    if (result != SE_Success)
        return result;
    return g_pEventMgr->Start(g_PlatformSettings.audioThread);
}
} // namespace

SePlayingID NextPlayingID()
{
    return g_playingIdCounter.fetch_add(1) + 1;
}

namespace SoundEngine
{
void GetDefaultInitSettings(SeInitSettings& settings)
{
    settings.assertHook = nullptr;
    settings.maxNumPaths = 255;
    settings.maxNumTransitions = 255;
    settings.defaultPoolSize = DefaultPoolSize;
    settings.defaultPoolLowMemoryRatio = 1.0f;
    settings.commandQueueSize = 256 * 1024;
    settings.preparePoolId = SE_INVALID_POOL_ID;
    settings.enableGameSyncPreparation = false;
    settings.lookAheadFrames = 1;
    settings.reservedPoolSizeA = 256 * 1024;
    settings.reservedPoolSizeB = 64 * 1024;
}

void GetDefaultPlatformInitSettings(SePlatformInitSettings& settings)
{
    std::memset(static_cast<void*>(&settings), 0, sizeof(settings));
    // No foreground window to ask for here: the output needs none.
    settings.windowHandle = nullptr;
    settings.audioThread = SeThreadProperties{1, 0, 8192};
    settings.bankThread = SeThreadProperties{0, 0, 8192};
    settings.lowerEnginePoolSize = DefaultPoolSize;
    settings.lowerEnginePoolLowMemoryRatio = 1.0f;
    settings.refillCount = DefaultRefillCount;
    settings.sampleRateSelector = 0;
    settings.channelMask = 0;
    settings.globalFocus = true;
    settings.reservedThread = SeThreadProperties{1, 0, 8192};
}

SERESULT Init(SeInitSettings* settings, SePlatformInitSettings* platformSettings)
{
    CSeGlobalLimits::ResetRanks();

    if (!CSeHostGlobalContext::Get().HasFeature(CSeHostGlobalContext::FeatureSSE))
        return SE_SSENotSupported;
    if (!MemoryMgr::IsInitialized())
        return SE_MemManagerNotInitialized;
    if (!ISeStreamMgr::Get())
        return SE_StreamMgrNotCreated;

    if (settings)
        g_Settings = *settings;
    else
        GetDefaultInitSettings(g_Settings);
    g_pAssertHook = g_Settings.assertHook;

    if (platformSettings)
        g_PlatformSettings = *platformSettings;
    else
        GetDefaultPlatformInitSettings(g_PlatformSettings);
    if (g_PlatformSettings.refillCount < 2)
        g_PlatformSettings.refillCount = DefaultRefillCount;
    if (platformSettings)
        *platformSettings = g_PlatformSettings;

    if (g_initialized)
        return SE_Fail;

    if (g_DefaultPoolId == SE_INVALID_POOL_ID)
    {
        const SeUInt32 size = g_Settings.defaultPoolSize > 64 ? g_Settings.defaultPoolSize : DefaultPoolSize;
        g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, size, DefaultPoolBlockSize, SeMallocAlloc, 0);
        if (g_DefaultPoolId == SE_INVALID_POOL_ID)
            return SE_InsufficientMemory;
    }

    SERESULT result = CreateManagers();
    if (settings)
        *settings = g_Settings;
    if (result == SE_Success)
        result = StartAudio();

    if (result != SE_Success)
    {
        Term();
        return result;
    }
    g_initialized = true;
    return SE_Success;
}

void Term()
{
    if (CSeMotionDeviceManager* motion = CSeMotionDeviceManager::Get())
        motion->StopAllDevices();
    if (g_pEventMgr)
        g_pEventMgr->StopThread();
    if (g_pBankMgr)
    {
        g_pBankMgr->AudioThreadStopped();
        g_pBankMgr->StopThread();
    }
    if (g_lowerEngineStarted)
        LEngine::DestroyAllBuses();

    CSeBehavioralExtensions::Term();

    if (g_lowerEngineStarted)
    {
        CSeVoiceManager::Term();
        g_lowerEngineStarted = false;
    }
    if (g_pEventMgr)
    {
        g_pEventMgr->Term();
        SeDelete(g_DefaultPoolId, g_pEventMgr);
        g_pEventMgr = nullptr;
    }
    DestroyManager(g_pBankMgr);
    if (g_pIndex)
        g_pIndex->Term();

    DestroyManager(g_pStateGroupMgr);
    DestroyManager(g_pPathMgr);
    DestroyManager(g_pTransitionMgr);
    DestroyManager(g_pRegistryMgr);
    DestroyManager(g_pPlayingIdMgr);
    DestroyManager(g_pPositionTable);
    DestroyManager(g_pEnvCurveMgr);
    DestroyManager(g_pRTPCMgr);
    SeDelete(g_DefaultPoolId, g_pIndex);
    g_pIndex = nullptr;
    CSePluginRegistry::Term();

    if (g_DefaultPoolId != SE_INVALID_POOL_ID)
    {
        MemoryMgr::DestroyPool(g_DefaultPoolId);
        g_DefaultPoolId = SE_INVALID_POOL_ID;
    }
    g_initialized = false;
}

bool IsInitialized()
{
    return g_initialized;
}

SERESULT AddBehavioralExtension(SeBehavioralExtension extension)
{
    return CSeBehavioralExtensions::Add(extension);
}

SERESULT RemoveBehavioralExtension(SeBehavioralExtension extension)
{
    return CSeBehavioralExtensions::Remove(extension);
}

SERESULT RegisterGlobalCallback(SeBehavioralExtension callback)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return CSeBehavioralExtensions::Add(callback);
}

SERESULT UnregisterGlobalCallback(SeBehavioralExtension callback)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return CSeBehavioralExtensions::Remove(callback);
}

void RegisterStateChangeHook(SeStateChangeHook hook)
{
    g_pStateChangeHook = hook;
}

void RegisterHircItemHook(SeHircItemHook hook)
{
    g_pHircItemHook = hook;
}

SERESULT SetVolumeThreshold(SeReal32 volumeThresholdDb)
{
    return CSeGlobalLimits::SetVolumeThreshold(volumeThresholdDb, CSeGlobalLimits::RankGame);
}

SERESULT SetMaxNumVoicesLimit(SeUInt16 maxNumVoices)
{
    return CSeGlobalLimits::SetMaxNumVoices(maxNumVoices, CSeGlobalLimits::RankGame);
}

SePanningRule GetPanningRule()
{
    return static_cast<SePanningRule>(LEngine::GetPanningRule());
}

SeUInt32 GetSpeakerConfiguration()
{
    return LEngine::ChannelMask();
}

SERESULT RenderAudio()
{
    return g_pEventMgr ? g_pEventMgr->RenderAudio() : SE_Fail;
}

SERESULT StartOutputCapture(const char*)
{
    return SE_NotImplemented;
}

SERESULT StopOutputCapture()
{
    return SE_NotImplemented;
}

SERESULT StartProfilerCapture(const char*)
{
    return SE_NotImplemented;
}

SERESULT StopProfilerCapture()
{
    return SE_NotImplemented;
}
} // namespace SoundEngine

namespace Monitor
{
SERESULT PostCode(SeUInt32, SeUInt32)
{
    return SE_NotImplemented;
}

SERESULT PostString(const char*, SeUInt32)
{
    return SE_NotImplemented;
}

SERESULT PostString(const SeWChar*, SeUInt32)
{
    return SE_NotImplemented;
}

SERESULT SetLocalOutput(SeUInt32, void*)
{
    return SE_NotImplemented;
}

SeUInt32 GetTimeStamp()
{
    return 0;
}
} // namespace Monitor
} // namespace SE
