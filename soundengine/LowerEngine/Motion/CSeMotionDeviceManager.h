#pragma once
// The force-feedback devices of up to four players, each player listening through one of the
// eight listeners, and the feedback mix of every motion bus that carries voices: voices mix their
// block into the cells of the players that hear them, and each frame every device receives its
// cells' audio and motion and renders them. Made when the first device is added, freed at the
// lower engine's Term. Audio thread under the global lock.
#include "Base/CSeArray.h"
#include "LowerEngine/SeSampleBuffer.h"

namespace SE
{
class CSeFeedbackMixBus;
class ISeMotionDevicePlugin;
class SeMotionVoiceParams;

class CSeMotionDeviceManager
{
public:
    static constexpr SeUInt32 MaxPlayers = 4;
    static constexpr SeUInt32 MaxListeners = 8;

    // The manager, null until a device was added.
    static CSeMotionDeviceManager* Get();
    // Null when the pool is exhausted.
    static CSeMotionDeviceManager* GetOrCreate();
    // Frees the buses and terminates the devices.
    static void Destroy();

    // 1 (also for a device the player has); 2 when the registry cannot make it or memory runs
    // out (nothing of it is left); 31 for a player out of range.
    SERESULT AddPlayerDevice(SeUInt32 player, SeUInt32 companyId, SeUInt32 deviceId, void* initData);
    void RemovePlayerDevice(SeUInt32 player, SeUInt32 companyId, SeUInt32 deviceId);
    // 31 for a player or listener out of range.
    SERESULT SetPlayerListener(SeUInt32 player, SeUInt32 listener);
    // dB, passed to the player's devices as a linear volume.
    SERESULT SetPlayerVolume(SeUInt32 player, SeReal32 volumeDb);

    bool IsDeviceActive(SeUInt32 companyId, SeUInt32 deviceId) const;
    bool HasDevices() const { return m_playerMask != 0; }
    SeUInt32 PlayerMask() const { return m_playerMask; }
    SeUInt32 PlayerCount() const { return m_playerCount; }
    SeUInt32 PlayerListener(SeUInt32 player) const { return m_listener[player]; }
    SeUInt32 ListenerPlayers(SeUInt32 listener) const { return m_listenerPlayers[listener]; }
    // Frames a motion mixer holds per pass: 384000 / the output rate.
    SeUInt32 MotionFrames() const { return m_motionFrames; }

    // The players with a device whose listener is among the listeners of the mask.
    SeUInt32 PlayersForListeners(SeUInt32 listenerMask) const;
    // An audio voice's block as the devices get it: while the voice's motion low-pass is on, a
    // copy of it (the speakers keep the block unfiltered); else the block itself, also when no
    // copy can be had.
    static SeSampleBuffer& CaptureVoiceAudio(SeMotionVoiceParams& params, SeSampleBuffer& voice);
    // The copy through the voice's motion low-pass (motion cutoff law); nothing without a copy.
    static void FilterVoiceAudio(SeMotionVoiceParams& params, SeSampleBuffer& captured);
    // A voice's block into its motion bus's feedback mix for the players, each with its row of
    // the voice's gains ramped over the block: a motion voice (of a motion node) into its device's
    // motion mixer, an audio voice into the audio mixer of every device. The next gains become
    // the previous. Nothing is mixed when the gains are silent from start to end of the block, or
    // without memory for the bus or a mixer.
    void MixVoice(SeUniqueID motionBusId, SeUInt32 players, bool motionVoice, SeUInt32 deviceKey,
        SeSampleBuffer& buffer, SeMotionVoiceParams& params);
    // After every voice: each device gets its cells' mix and renders; the mixers are cleared.
    void RenderFrame();
    void EndAudioPass();
    void StopAllDevices();

    static SeUInt32 DeviceKey(SeUInt32 companyId, SeUInt32 deviceId) { return companyId | deviceId << 16; }

private:
    struct Device
    {
        SeUInt32 key;
        ISeMotionDevicePlugin* plugin;
    };

    CSeMotionDeviceManager();
    ~CSeMotionDeviceManager();
    CSeFeedbackMixBus* GetOrCreateBus(SeUniqueID busId);
    void RemoveDevice(SeUInt32 player, SeUInt32 index);
    void UpdatePlayers();

    CSeArray<Device> m_devices[MaxPlayers];
    CSeArray<CSeFeedbackMixBus*> m_buses;
    SeUInt8 m_listener[MaxPlayers] = {};
    SeUInt8 m_listenerPlayers[MaxListeners] = {0xF};
    SeUInt32 m_playerMask = 0;
    SeUInt32 m_playerCount = 0;
    SeUInt32 m_motionFrames = 8;

    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    template <class T>
    friend void SeDelete(SeMemPoolId, T*);
};
} // namespace SE
