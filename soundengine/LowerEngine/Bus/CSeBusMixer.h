#pragma once
// The mixing node of a bus: a float mix buffer of the bus's speakers, a volume ramped over each
// frame, and the bus's speaker volumes. Every live bus embeds one (the bus form); the master bus
// mixer stands alone (the master form) and interleaves into the final mix.
#include "Base/SeSpeakerVolumes.h"
#include "LowerEngine/Bus/CSeBusEffectSlot.h"
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

namespace SE
{
class CSeLoadedBank;
class ISeBusNode;

class CSeBusMixer
{
public:
    enum State : SeUInt8
    {
        Active = 1,
        MasterIdle = 2,
        Idle = 4, // also a new bus form
    };

    CSeBusMixer() = default;
    ~CSeBusMixer() { Term(); }
    CSeBusMixer(const CSeBusMixer&) = delete;
    CSeBusMixer& operator=(const CSeBusMixer&) = delete;

    // The bus form: takes a reference and an activity on the node (2 when refused), 52 without
    // memory for the buffer. Both forms start at 0 dB. The motion feedback mixers have no node.
    SERESULT InitBus(ISeBusNode* node, SeUInt32 frames, SeUInt32 channelMask);
    SERESULT InitMaster(SeUInt32 channelMask);
    // Frees the buffer and lets go of the node.
    void Term();

    // dB; the gain follows by the fast conversion (0 below -740 dB, and for NaN). The change ramps
    // over the next frame mixed out.
    void SetVolume(SeReal32 dB);
    void AddVolume(SeReal32 dB);
    // Takes the node's bus volume (the master bus node's for the master) unless the mixer is
    // active; the ramp starts at the new volume.
    void RefreshVolumeFromNode(ISeBusNode* node);

    // Adds a voice's channels with their speaker vectors (frames past its valid ones count as
    // silence); marks the mixer active.
    void MixVoice(SeSampleBuffer& voice, const SeSpeakerVector* previous, const SeSpeakerVector* next);
    // This bus into its parent (or the master mixer) with the frame's volume ramp: nothing without
    // frames.
    void MixInto(CSeBusMixer& destination);
    // The master into the final mix, interleaved, when active.
    void FinalMix(SeSampleBuffer& finalMix);
    // After mixing out: idle when nothing arrived this frame, else active; the buffer is cleared.
    void Reset();

    static constexpr SeUInt32 EffectSlots = 4;
    // Every slot (re)made from the node's effects, with the node's bypass bits.
    void CreateEffects(ISeBusNode* node);
    void RecreateEffect(ISeBusNode* node, SeUInt32 slot);
    void ReleaseEffects();
    // All four effects go when one of them holds media of the bank; the master then idles, so that
    // it makes them again once something reaches it. True when they went.
    bool ReleaseEffectsUsingBank(const CSeLoadedBank* bank);
    // Bits 0-3 the slots, bit 4 every effect; only the bits of the mask change.
    void SetEffectBypass(SeUInt32 bits, SeUInt32 mask);
    // The effects on the mix buffer, when the mixer is active.
    void RunEffects();
    const CSeBusEffectSlot& EffectSlot(SeUInt32 slot) const { return m_effects[slot]; }
    // The master form: the node whose effects it runs when it becomes active.
    void SetMasterNode(ISeBusNode* node) { m_pMasterNode = node; }
    ISeBusNode* MasterNode() const { return m_pMasterNode; }

    bool IsActive() const { return m_state == Active; }
    bool IsMaster() const { return m_master; }
    SeUInt8 State() const { return m_state; }
    ISeBusNode* Node() const { return m_pNode; }
    SeSampleBuffer& Buffer() { return m_buffer; }
    SeReal32 Gain() const { return m_gain; }
    SeReal32 VolumeDb() const { return m_db; }

private:
    // Something was mixed in this frame.
    void Activate();
    // Unity gain at 0 dB without a ramp, unity speaker volumes.
    void ResetVolumes();
    // Next and previous vectors of the frame from the speaker volumes and the gains.
    void ComputeVolumes();

    SeReal32 m_gain = 1.0f;
    SeReal32 m_previousGain = 1.0f;
    SeReal32 m_db = 0.0f;
    SeReal32 m_previousDb = 0.0f;
    SeUInt16 m_frames = 0;
    SeSampleBuffer m_buffer;
    SeSpeakerVector m_next;
    SeSpeakerVector m_previous;
    SeUInt32 m_bufferBytes = 0;
    bool m_master = false;
    SeUInt8 m_state = Idle;
    ISeBusNode* m_pNode = nullptr;
    SeSpeakerVolumes m_speakerVolumes{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    CSeBusEffectSlot m_effects[EffectSlots];
    SeUInt8 m_allBypass = 0; // bit 0 now, bit 1 the frame before
    ISeBusNode* m_pMasterNode = nullptr;
};
} // namespace SE
