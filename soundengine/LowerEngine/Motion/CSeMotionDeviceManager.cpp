#include "LowerEngine/Motion/CSeMotionDeviceManager.h"

#include "Base/CSePluginMemAlloc.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "Base/SeDbConversion.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Motion/CSeFeedbackMixBus.h"
#include "LowerEngine/Motion/SeMotionVoiceParams.h"
#include "Memory/SeNew.h"

#include <algorithm>
#include <cstring>

namespace SE
{
namespace
{
CSeMotionDeviceManager* g_pMotion = nullptr;
constexpr SeUInt32 MotionRateFactor = 384000;
constexpr SeReal32 MaxPlayerVolume = 65535.0f;
} // namespace

CSeMotionDeviceManager* CSeMotionDeviceManager::Get()
{
    return g_pMotion;
}

CSeMotionDeviceManager* CSeMotionDeviceManager::GetOrCreate()
{
    if (!g_pMotion)
        g_pMotion = SeNew<CSeMotionDeviceManager>(g_LEngineDefaultPoolId);
    return g_pMotion;
}

void CSeMotionDeviceManager::Destroy()
{
    if (g_pMotion)
        SeDelete(g_LEngineDefaultPoolId, g_pMotion);
    g_pMotion = nullptr;
}

CSeMotionDeviceManager::CSeMotionDeviceManager()
{
    const SeUInt32 rate = CSeAudioClock::SampleRate();
    m_motionFrames = rate ? MotionRateFactor / rate : 8;
}

CSeMotionDeviceManager::~CSeMotionDeviceManager()
{
    // A device leaves its cell on every bus, so the buses go after the devices.
    for (SeUInt32 player = 0; player < MaxPlayers; ++player)
        while (!m_devices[player].IsEmpty())
            RemoveDevice(player, m_devices[player].Length() - 1);
    for (CSeFeedbackMixBus* bus : m_buses)
        SeDelete(g_LEngineDefaultPoolId, bus);
}

SERESULT CSeMotionDeviceManager::AddPlayerDevice(SeUInt32 player, SeUInt32 companyId, SeUInt32 deviceId, void* initData)
{
    if (player >= MaxPlayers)
        return SE_InvalidParameter;
    const SeUInt32 key = DeviceKey(companyId, deviceId);
    for (const Device& device : m_devices[player])
        if (device.key == key)
            return SE_Success;
    ISeMotionDevicePlugin* plugin = nullptr;
    if (CSePluginRegistry::CreateMotionDevice(companyId, deviceId, initData, static_cast<SeUInt8>(player), plugin, 0)
            != SE_Success
        || !plugin)
        return SE_Fail;
    if (!m_devices[player].AddLast(Device{key, plugin}))
    {
        plugin->Term(&CSePluginMemAlloc::ForPlugins());
        return SE_Fail;
    }
    for (CSeFeedbackMixBus* bus : m_buses)
        if (bus->AddCell(static_cast<SeUInt8>(player), key, plugin->ChannelMask(), m_motionFrames) != SE_Success)
        {
            RemovePlayerDevice(player, companyId, deviceId);
            return SE_Fail;
        }
    UpdatePlayers();
    return SE_Success;
}

void CSeMotionDeviceManager::RemovePlayerDevice(SeUInt32 player, SeUInt32 companyId, SeUInt32 deviceId)
{
    if (player >= MaxPlayers)
        return;
    const SeUInt32 key = DeviceKey(companyId, deviceId);
    for (SeUInt32 i = 0; i < m_devices[player].Length(); ++i)
        if (m_devices[player][i].key == key)
        {
            RemoveDevice(player, i);
            break;
        }
    UpdatePlayers();
}

void CSeMotionDeviceManager::RemoveDevice(SeUInt32 player, SeUInt32 index)
{
    const Device device = m_devices[player][index];
    for (CSeFeedbackMixBus* bus : m_buses)
        bus->RemoveCell(static_cast<SeUInt8>(player), device.key);
    device.plugin->Stop();
    device.plugin->Term(&CSePluginMemAlloc::ForPlugins());
    m_devices[player].Erase(index);
}

void CSeMotionDeviceManager::UpdatePlayers()
{
    m_playerMask = 0;
    m_playerCount = 0;
    for (SeUInt32 player = 0; player < MaxPlayers; ++player)
        if (!m_devices[player].IsEmpty())
        {
            m_playerMask |= 1u << player;
            m_playerCount = player + 1;
        }
}

SERESULT CSeMotionDeviceManager::SetPlayerListener(SeUInt32 player, SeUInt32 listener)
{
    if (player >= MaxPlayers || listener >= MaxListeners)
        return SE_InvalidParameter;
    m_listenerPlayers[m_listener[player]] &= static_cast<SeUInt8>(~(1u << player));
    m_listenerPlayers[listener] |= static_cast<SeUInt8>(1u << player);
    m_listener[player] = static_cast<SeUInt8>(listener);
    return SE_Success;
}

SERESULT CSeMotionDeviceManager::SetPlayerVolume(SeUInt32 player, SeReal32 volumeDb)
{
    if (player >= MaxPlayers)
        return SE_InvalidParameter;
    // A boost is the inverse of the matching cut; one whose cut is silence gets the largest factor.
    SeReal32 volume = DbToLinear(volumeDb);
    if (volumeDb > 0.0f)
    {
        const SeReal32 cut = DbToLinear(-volumeDb);
        volume = cut > 0.0f ? 1.0f / cut : MaxPlayerVolume;
    }
    for (const Device& device : m_devices[player])
        device.plugin->SetPlayerVolume(volume);
    return SE_Success;
}

bool CSeMotionDeviceManager::IsDeviceActive(SeUInt32 companyId, SeUInt32 deviceId) const
{
    const SeUInt32 key = DeviceKey(companyId, deviceId);
    for (const CSeArray<Device>& devices : m_devices)
        for (const Device& device : devices)
            if (device.key == key && device.plugin->IsActive())
                return true;
    return false;
}

SeUInt32 CSeMotionDeviceManager::PlayersForListeners(SeUInt32 listenerMask) const
{
    SeUInt32 players = 0;
    for (SeUInt32 listener = 0; listener < MaxListeners; ++listener)
        if (listenerMask & (1u << listener))
            players |= m_listenerPlayers[listener];
    return players & m_playerMask;
}

CSeFeedbackMixBus* CSeMotionDeviceManager::GetOrCreateBus(SeUniqueID busId)
{
    for (CSeFeedbackMixBus* bus : m_buses)
        if (bus->BusID() == busId)
            return bus;
    CSeFeedbackMixBus* bus = SeNew<CSeFeedbackMixBus>(g_LEngineDefaultPoolId, busId);
    if (!bus)
        return nullptr;
    bool complete = m_buses.AddLast(bus) != nullptr;
    for (SeUInt32 player = 0; complete && player < MaxPlayers; ++player)
        for (const Device& device : m_devices[player])
            complete = complete
                && bus->AddCell(static_cast<SeUInt8>(player), device.key, device.plugin->ChannelMask(), m_motionFrames)
                    == SE_Success;
    if (!complete)
    {
        if (!m_buses.IsEmpty() && m_buses[m_buses.Length() - 1] == bus)
            m_buses.Erase(m_buses.Length() - 1);
        SeDelete(g_LEngineDefaultPoolId, bus);
        return nullptr;
    }
    return bus;
}

SeSampleBuffer& CSeMotionDeviceManager::CaptureVoiceAudio(SeMotionVoiceParams& params, SeSampleBuffer& voice)
{
    SeSampleBuffer& copy = params.Copy();
    copy.validFrames = 0;
    // Also false for a value that is not a number.
    if (!(params.lowPass > CSeLowPassFilter::OffValue) || !voice.data)
        return voice;
    const SeUInt32 floats = static_cast<SeUInt32>(voice.maxFrames) * voice.NumChannels();
    if (!params.ReserveCopy(floats))
        return voice;
    std::memcpy(copy.data, voice.data, floats * sizeof(SeReal32));
    copy.channelMask = voice.channelMask;
    copy.state = voice.state;
    copy.maxFrames = voice.maxFrames;
    copy.validFrames = voice.validFrames;
    copy.position = voice.position;
    return copy;
}

void CSeMotionDeviceManager::FilterVoiceAudio(SeMotionVoiceParams& params, SeSampleBuffer& captured)
{
    if (&captured != &params.Copy() || !(params.lowPass > CSeLowPassFilter::OffValue))
        return;
    if (CSeLowPassFilter* filter = params.Filter(captured.channelMask))
    {
        filter->SetTarget(std::min(params.lowPass, 100.0f));
        filter->Process(captured);
    }
}

void CSeMotionDeviceManager::MixVoice(SeUniqueID motionBusId, SeUInt32 players, bool motionVoice, SeUInt32 deviceKey,
    SeSampleBuffer& buffer, SeMotionVoiceParams& params)
{
    players &= m_playerMask;
    CSeFeedbackMixBus* bus = players && !params.IsSilentRamp() ? GetOrCreateBus(motionBusId) : nullptr;
    for (SeUInt32 c = 0; bus && c < bus->Cells().Length(); ++c)
    {
        CSeFeedbackMixBus::Cell& cell = bus->Cells()[c];
        const SeUInt32 row = params.RowOf(cell.player);
        if (!(players & (1u << cell.player)) || row >= params.Rows())
            continue;
        CSeBusMixer* mixer = nullptr;
        if (motionVoice)
            mixer = cell.deviceKey == deviceKey ? cell.motion : nullptr;
        else
            mixer = CSeFeedbackMixBus::AudioMixer(cell);
        if (mixer)
            mixer->MixVoice(buffer, params.Previous(row), params.Next(row));
    }
    params.EndFrame();
}

void CSeMotionDeviceManager::RenderFrame()
{
    for (SeUInt32 player = 0; player < m_playerCount; ++player)
        for (const Device& device : m_devices[player])
        {
            for (CSeFeedbackMixBus* bus : m_buses)
                if (CSeFeedbackMixBus::Cell* cell = bus->Find(static_cast<SeUInt8>(player), device.key))
                {
                    if (cell->audio && cell->audio->Buffer().validFrames > 0)
                        device.plugin->MixAudioBuffer(cell->audio->Buffer());
                    if (cell->motion->Buffer().validFrames > 0)
                        device.plugin->MixMotionBuffer(cell->motion->Buffer());
                }
            device.plugin->RenderData();
        }
    for (CSeFeedbackMixBus* bus : m_buses)
        bus->ResetMixers();
}

void CSeMotionDeviceManager::EndAudioPass()
{
    for (const CSeArray<Device>& devices : m_devices)
        for (const Device& device : devices)
            device.plugin->EndAudioPass();
}

void CSeMotionDeviceManager::StopAllDevices()
{
    for (const CSeArray<Device>& devices : m_devices)
        for (const Device& device : devices)
            device.plugin->Stop();
}
} // namespace SE
