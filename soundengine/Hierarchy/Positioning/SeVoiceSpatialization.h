#pragma once
// The speaker volumes of a 3D voice for every listener that hears it: distance curves, cone,
// obstruction and occlusion, and the direction in each listener's frame, combined into one volume
// vector per input channel for the dry path and one for the auxiliary sends. The lower engine
// asks at every frame.
#include "LowerEngine/Panning/SeSpatialVolumes.h"
#include "Objects/SeSoundPosition.h"

namespace SE
{
class CSeAttenuationSet;
class CSeHierarchyNode;
class CSePlaybackInstance;
class CSePositionPath;
class CSePositioning3D;
class CSeRegisteredObj;
class SeMotionVoiceParams;

// The attenuated properties of a 3D sound, in the order an attenuation gives their curves.
enum SeAttenuatedProperty : SeUInt32
{
    SeAttenuated_DryVolume = 0,
    SeAttenuated_AuxVolume = 1,
    SeAttenuated_LowPass = 2,
    SeAttenuated_Spread = 3,
};

// What the spatialisation reads of a playing voice.
struct SeSpatialInput
{
    const CSePositioning3D* positioning = nullptr;
    CSeRegisteredObj* gameObj = nullptr;
    SeReal32 centre = 0.0f; // 0..1
    SeReal32 lowPass = 0.0f; // the instance's, 0..100
    SeReal32 gain = 1.0f; // linear
    SeReal32 volumeDb = 0.0f; // the instance's volume plus its bus volume
    SeReal32 busVoiceVolumeDb = 0.0f;
    bool hasAuxSends = false;
    bool motion = false;
    // The voice's motion data when it keeps a row per player: each row gets the voice as the
    // player's listener hears it.
    SeMotionVoiceParams* motionRows = nullptr;
    // User-defined positioning: the emitter relative to the listener, and the path that moves it
    // (its positions turn with the listeners' frames it stored).
    SeSoundPosition userPosition{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
    CSePositionPath* path = nullptr;

    // The instance's values; its node's (or an ancestor's) positioning.
    static SeSpatialInput From(CSePlaybackInstance& instance);
};

// The positioning of the nearest node from this one up that defines its own (or the top one's);
// owner: that node.
const CSePositioning3D* FindPositioning(CSeHierarchyNode* node, CSeHierarchyNode** owner = nullptr);

// The centre percentage (0..100) of the node that positions an instance: its property, or the game
// parameter bound to it while it is.
SeReal32 CentrePercent(const CSeHierarchyNode& node, CSeRegisteredObj* gameObj);

// The largest distance of the positioning's attenuation: the last point of its dry-volume curve.
// False without an attenuation or that curve.
bool AttenuationRange(const CSePositioning3D& positioning, SeReal32& range);

// The pans x (left-right) and y (front-rear) of the node that positions an instance: its
// properties, or the game parameters bound to them, each then a percentage of the range of the
// node's attenuation when it has 3D positioning. True when a game parameter gave them.
bool Get2DPanning(const CSeHierarchyNode& node, CSeRegisteredObj* gameObj, SeReal32& x, SeReal32& y);

// One vector per channel of the mask, the low-frequency channel (mask bit 3) last. Without a
// positioning, or a kind other than game-defined (3) and user-defined (2), the vectors stay 0.
void ComputeVoiceSpatialization(const SeSpatialInput& input, SeUInt32 channelMask, SeSpatialOutput& output);

// True when the voice would not be heard: every speaker volume of one channel (and of its sends,
// when it has some) at or below the volume threshold; without 3D positioning, its gain.
bool IsVoiceBelowThreshold(const SeSpatialInput& input);
} // namespace SE
