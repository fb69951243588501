#pragma once
// The eight listeners: where each is and which way it faces, the speaker matrix that turns a
// direction into panning coordinates for the current panning rule, its fixed speaker volumes when
// it is not spatialised, its distance scaling, and whether it feeds audio and motion. Audio
// thread only (the interface's calls arrive as queued messages).
#include "Base/SeSpeakerVolumes.h"
#include "Objects/SeListenerPosition.h"

namespace SE
{
// Rows side, top and front.
struct SeMatrix3
{
    SeVector rows[3];
};

struct SeListenerState
{
    SeListenerPosition position;
    SeSpeakerVolumes volumes; // linear
    bool spatialized;
    SeMatrix3 speakerMatrix;
    SeReal32 scalingFactor;
};

class CSeListeners
{
public:
    static constexpr SeUInt32 Count = 8;
    static constexpr SeUInt32 PanningRuleSpeakers = 0;
    static constexpr SeUInt32 PanningRuleHeadphones = 1;

    // Every listener at the origin facing +z with +y up, spatialised, at full volume and scale 1;
    // all feed audio, none motion; speakers rule.
    static void Reset();

    // SE_InvalidParameter for an index above 7, or for vectors that give no frame (zero, parallel
    // or not numbers): the listener stays as it was.
    static SERESULT SetListenerPosition(SeUInt32 index, const SeListenerPosition& position);
    static SERESULT SetListenerScalingFactor(SeUInt32 index, SeReal32 factor);
    // Volumes in dB, kept linear; without volumes the ones held stay.
    static SERESULT SetListenerSpatialization(SeUInt32 index, bool spatialized, const SeSpeakerVolumes* volumesDb);
    static SERESULT SetListenerPipeline(SeUInt32 index, bool audio, bool motion);

    // A new rule rebuilds every listener's speaker matrix.
    static void SetPanningRule(SeUInt32 rule);
    static SeUInt32 PanningRule();
    static const SeMatrix3& PanningRuleTransform();

    static const SeListenerState& Listener(SeUInt32 index);
    static SeUInt8 AudioMask();
    static SeUInt8 MotionMask();
};

inline SeReal32 Dot(const SeVector& a, const SeVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace SE
