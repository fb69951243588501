#include "Audio/SoundStack.h"

#include "Audio/SoundReports.h"
#include "Containers/ReportError.h"
#include "Shared/OutputManager.h"

#include "Api/MusicEngine.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "Api/SoundEnginePlugins.h"
#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"
#include "LowerEngine/Motion/CSeRumbleDevice.h"
#include "LowerEngine/Voice/SeVoiceSourceFactory.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/CSeThread.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"

#include <cstdint>

namespace Orlavane {

namespace {

constexpr SE::SeUInt32 PoolCount = 20;
constexpr SE::SeUInt32 StreamingPoolSize = 65536;
constexpr SE::SeUInt32 VorbisCodecId = 4;
// The sound engine's thread priority of a thread that must never wait: the highest.
constexpr int32_t TimeCriticalPriority = 15;

}

SoundStack::~SoundStack()
{
    Stop();
}

void SoundStack::Start()
{
    const SE::SePoolTableSettings pools{PoolCount};
    const SE::SERESULT memory = SE::MemoryMgr::Init(&pools);
    m_memory = memory == SE::SE_Success;
    if (!m_memory) {
        LF_ERROR("Could not create the memory manager. (sound engine result %d)", memory);
        return;
    }
    StartStreaming();
    StartSoundEngine();
    SayRefusedPriority();
    if (!m_soundEngine)
        return;
    StartMusicEngine();
    RegisterPlugins();
    // A base path that does not fit leaves it empty: banks are then looked up from the working
    // directory.
    if (const SE::SERESULT path = m_io.SetBasePath(BasePath); path != SE::SE_Success)
        LF_ERROR("Sound engine path not set successfully. (sound engine result %d)", path);
    if (m_streamManager)
        SE::StreamMgr::CSeStreamMgr::SetCurrentLanguage(Language);
    if (m_device)
        LoadBanks();
}

void SoundStack::StartStreaming()
{
    m_streamManager = SE::StreamMgr::CSeStreamMgr::Create(SE::SeStreamingSettings{StreamingPoolSize}) != nullptr;
    if (!m_streamManager) {
        LF_ERROR("Could not create the Streaming Manager");
        return;
    }
    const SE::SERESULT device = m_io.Init(SE::GameStreamingDeviceSettings());
    m_device = device == SE::SE_Success;
    if (!m_device)
        LF_ERROR("Could not create the streaming device and Low-Level I/O system (sound engine result %d)", device);
}

void SoundStack::StartSoundEngine()
{
    SE::SeInitSettings settings;
    SE::SoundEngine::GetDefaultInitSettings(settings);
    SE::SePlatformInitSettings platform;
    SE::SoundEngine::GetDefaultPlatformInitSettings(platform);
    platform.windowHandle = m_window.NativeHandle();
    // The thread that fills the sound card's ring asks to run as high as the card's own thread that
    // empties it, so that a busy machine does not keep it waiting past the ring's 85 ms. A process
    // that may not raise it that far runs it as high as it may, and the log says so.
    platform.audioThread.nPriority = TimeCriticalPriority;
    settings.assertHook = &SoundReports::Keep;
    const SE::SERESULT result = SE::SoundEngine::Init(&settings, &platform);
    m_soundEngine = result == SE::SE_Success;
    if (!m_soundEngine)
        LF_ERROR("Could not initialize the Sound Engine. (sound engine result %d)", result);
}

void SoundStack::SayRefusedPriority()
{
    SE::SeRefusedPriority refused;
    if (!SE::CSeThread::TakeRefusedPriority(refused))
        return;
    if (OutputManager* output = OutputManager::Instance())
        output->Print("The sound engine's thread %s runs at nice %d, not the %d it asked for: this process may "
                      "raise it no further (RLIMIT_NICE).",
            refused.threadName, refused.nice, refused.askedNice);
}

void SoundStack::StartMusicEngine()
{
    SE::SeMusicSettings settings;
    SE::MusicEngine::GetDefaultInitSettings(settings);
    const SE::SERESULT result = SE::MusicEngine::Init(&settings);
    m_musicEngine = result == SE::SE_Success;
    if (!m_musicEngine)
        LF_ERROR("Could not initialize the Music Engine. (sound engine result %d)", result);
}

void SoundStack::RegisterPlugins()
{
    using namespace SE;
    const SERESULT results[] = {
        SoundEngine::RegisterPlugin(SePluginTypeEffect, 0, CSePitchShiftEffect::PluginId, &CSePitchShiftEffect::Create,
            &CSePitchShiftParams::Create),
        SoundEngine::RegisterPlugin(SePluginTypeEffect, 0, CSeTimeStretchEffect::PluginId,
            &CSeTimeStretchEffect::Create, &CSeTimeStretchParams::Create),
        SoundEngine::RegisterCodec(
            0, VorbisCodecId, &LEngine::CreateStreamedVorbisCodec, &LEngine::CreateMemoryVorbisCodec),
    };
    for (SERESULT result : results)
        if (result != SE_Success)
            LF_ERROR("AUDIO: Plugin, Y U NO LOAD?? (sound engine result %d)", result);
    // A pad that can rumble plays the motion bus; without one the device does not start.
    MotionEngine::RegisterMotionDevice(CSeRumbleDevice::CompanyId, CSeRumbleDevice::DeviceId, &CSeRumbleDevice::Create);
    MotionEngine::AddPlayerMotionDevice(0, CSeRumbleDevice::CompanyId, CSeRumbleDevice::DeviceId);
}

void SoundStack::LoadBanks()
{
    // The banks and streamed music come from the package when there is one, from loose files when
    // there is none (as in the tests' data trees).
    std::uint32_t package = 0;
    const SE::SERESULT packed = m_io.LoadFilePackage(Package, package);
    if (packed != SE::SE_Success && packed != SE::SE_FileNotFound)
        LF_ERROR("AUDIO: Package Audio.pck, Y U NO LOAD?? (sound engine result %d)", packed);
    for (const char* bank : {"Init.bnk", "TestBank.bnk"}) {
        SE::SeBankID id = 0;
        const SE::SERESULT result = SE::SoundEngine::LoadBank(bank, SE::SE_INVALID_POOL_ID, id);
        if (result != SE::SE_Success)
            LF_ERROR("AUDIO: SoundBank %s, Y U NO LOAD?? (sound engine result %d)", bank, result);
    }
}

void SoundStack::Stop()
{
    if (m_musicEngine)
        SE::MusicEngine::Term();
    if (m_soundEngine)
        SE::SoundEngine::Term();
    // Its threads are gone: nothing reports any more, and what it reported while stopping is shown.
    if (g_pAssertHook == &SoundReports::Keep)
        g_pAssertHook = nullptr;
    SoundReports::Print();
    // The low-level I/O may have become the resolver even when its device was refused.
    if (m_streamManager)
        m_io.Term();
    if (m_streamManager && SE::ISeStreamMgr::Get())
        SE::ISeStreamMgr::Get()->Destroy();
    if (m_memory)
        SE::MemoryMgr::Term();
    m_musicEngine = m_soundEngine = m_device = m_streamManager = m_memory = false;
}

}
