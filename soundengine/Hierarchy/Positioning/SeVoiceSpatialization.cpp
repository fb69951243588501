#include "Hierarchy/Positioning/SeVoiceSpatialization.h"

#include "Base/CSeObjectIndex.h"
#include "Base/SeDbConversion.h"
#include "Base/SeRef.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Positioning/SeDistancePriority.h"
#include "Hierarchy/Positioning/CSePositioning3D.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/Motion/SeMotionVoiceParams.h"
#include "LowerEngine/Panning/SeSpeakerPanning.h"
#include "Objects/CSeAttenuationSet.h"
#include "Objects/CSeGlobalLimits.h"
#include "Objects/CSeListeners.h"
#include "Objects/CSePositionPath.h"
#include "Objects/CSeRegisteredObj.h"
#include "Sync/CSeEnvCurveMgr.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace SE
{
namespace
{
constexpr SeUInt32 LowFrequencyBit = 0x8;
constexpr SeSoundPosition DefaultEmitter{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
constexpr SeUInt32 MultiPositionSummed = 1;
constexpr SeUInt32 EnvObstruction = 0;
constexpr SeUInt32 EnvOcclusion = 1;
constexpr SeUInt32 EnvVolume = 0;
constexpr SeUInt32 EnvLowPass = 1;

// A factor of zero, below zero or not a number scales nothing.
SeReal32 Scaling(SeReal32 factor)
{
    return factor > 0.0f ? factor : 1.0f;
}

SeVector Minus(const SeVector& a, const SeVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SeReal32 Length(const SeVector& v)
{
    return std::sqrt(Dot(v, v));
}

// The attenuation named by the positioning, with a reference, or empty.
class AttenuationRef
{
public:
    explicit AttenuationRef(SeUniqueID id)
        : m_set(SeRef<CSeAttenuationSet>::Adopt(id && g_pIndex
                ? static_cast<CSeAttenuationSet*>(g_pIndex->Table(SeIndexType_Attenuation).GetPtrAndAddRef(id))
                : nullptr))
    {
    }

    const CSeAttenuationSet* operator->() const { return m_set.Get(); }
    const CSeAttenuationSet& operator*() const { return *m_set; }
    explicit operator bool() const { return static_cast<bool>(m_set); }

    const CSeGraphCurve* Curve(SeAttenuatedProperty property) const
    {
        return m_set ? m_set->PropertyCurve(property) : nullptr;
    }

private:
    SeRef<CSeAttenuationSet> m_set;
};

// What one emitter position gives for one listener.
struct Contribution
{
    SeReal32 dry = 1.0f;
    SeReal32 aux = 1.0f;
};

// Dry and auxiliary gains of the distance curves.
Contribution DistanceGains(const AttenuationRef& attenuation, SeReal32 distance)
{
    Contribution gains;
    const CSeGraphCurve* dryCurve = attenuation.Curve(SeAttenuated_DryVolume);
    const CSeGraphCurve* auxCurve = attenuation.Curve(SeAttenuated_AuxVolume);
    if (dryCurve)
        gains.dry = DbToLinear(dryCurve->Evaluate(distance));
    if (auxCurve)
        gains.aux = auxCurve == dryCurve ? gains.dry : DbToLinear(auxCurve->Evaluate(distance));
    return gains;
}

// The cone's share f (0 inside, 1 outside) for an emitter facing orientation, seen along
// toListener; the dry gain takes the outside volume times f.
SeReal32 ConeShare(const CSeAttenuationSet& set, const SeVector& orientation, const SeVector& toListener)
{
    const SeReal32 length = Length(toListener);
    SeReal32 cosine = length > 0.0f ? Dot(orientation, toListener) / length : 1.0f;
    cosine = std::clamp(cosine, -1.0f, 1.0f);
    const SeReal32 angle = std::acos(cosine);
    const SeReal32 inside = set.ConeInsideHalfAngle();
    const SeReal32 outside = set.ConeOutsideHalfAngle();
    if (angle <= inside)
        return 0.0f;
    if (angle >= outside)
        return 1.0f;
    return (angle - inside) / (outside - inside);
}

SeMatrix3 Multiply(const SeMatrix3& a, const SeMatrix3& b)
{
    SeMatrix3 out{};
    for (SeUInt32 r = 0; r < 3; ++r)
    {
        const SeVector& row = a.rows[r];
        out.rows[r] = {row.x * b.rows[0].x + row.y * b.rows[1].x + row.z * b.rows[2].x,
            row.x * b.rows[0].y + row.y * b.rows[1].y + row.z * b.rows[2].y,
            row.x * b.rows[0].z + row.y * b.rows[1].z + row.z * b.rows[2].z};
    }
    return out;
}

void MergeMax(SeSpeakerVector& into, const SeSpeakerVector& from, SeReal32 factor)
{
    for (SeUInt32 s = 0; s < 6; ++s)
        into.volumes[s] = std::max(into.volumes[s], from.volumes[s] * factor);
}

void Accumulate(SeSpeakerVector& into, const SeSpeakerVector& from, SeReal32 factor)
{
    for (SeUInt32 s = 0; s < 6; ++s)
        into.volumes[s] += from.volumes[s] * factor;
}

void Scale(SeSpeakerVector& vector, SeReal32 factor)
{
    for (SeReal32& volume : vector.volumes)
        volume *= factor;
}

class Spatializer
{
public:
    Spatializer(const SeSpatialInput& input, SeUInt32 channelMask, SeSpatialOutput& output)
        : m_input(input), m_output(output), m_attenuation(input.positioning->m_attenuationId),
          m_channels(static_cast<SeUInt32>(std::popcount(channelMask & ~LowFrequencyBit))),
          m_hasLowFrequency((channelMask & LowFrequencyBit) != 0), m_mask(channelMask & ~LowFrequencyBit),
          m_rule(CSeListeners::PanningRule())
    {
        m_channels = std::min<SeUInt32>(m_channels, 6);
    }

    void GameDefined();
    void UserDefined();
    void Finish(bool gameDefined);

private:
    // One vector per channel for a direction, or the listener's fixed volumes.
    void Pan(
        const SeListenerState* listener, SeReal32 x, SeReal32 y, SeReal32 distance, SeSpeakerVector* vectors) const;
    void RememberLowPass(SeReal32 distance);
    void MergeLowFrequency(SeReal32 dry, SeReal32 aux);
    // The players whose rows take what listener i hears; the rows start at 0.
    SeUInt32 MotionPlayersOf(SeUInt32 listener) const;
    void ClearMotionRows();
    void MergeMotion(SeUInt32 players, const SeSpeakerVector* vectors, SeReal32 factor);

    const SeSpatialInput& m_input;
    SeSpatialOutput& m_output;
    AttenuationRef m_attenuation;
    SeUInt32 m_channels;
    bool m_hasLowFrequency;
    SeUInt32 m_mask;
    SeUInt32 m_rule;
    SeReal32 m_coneShare = 1.0f;
    SeReal32 m_attenuationLowPass = -1.0f; // none seen yet
    SeUInt32 m_minOcclusion = 256;
    SeUInt32 m_minObstruction = 256;
    SeReal32 m_lowFrequencyDry = 0.0f;
    SeReal32 m_lowFrequencyAux = 0.0f;
    Contribution m_userFactors;
};

void Spatializer::Pan(
    const SeListenerState* listener, SeReal32 x, SeReal32 y, SeReal32 distance, SeSpeakerVector* vectors) const
{
    for (SeUInt32 c = 0; c < m_channels; ++c)
        vectors[c] = SeSpeakerVector{};
    if (listener && !listener->spatialized)
    {
        const SeSpeakerVolumes& v = listener->volumes;
        for (SeUInt32 c = 0; c < m_channels; ++c)
            vectors[c] = SeSpeakerVector{{v.frontLeft, v.frontRight, v.center, v.backLeft, v.backRight, 0.0f}};
        return;
    }
    if (!(m_input.positioning->m_flags & CSePositioning3D::Flag_Spatialize))
    {
        SpeakerPanning::Compute2DVolumes(0.5f, 0.5f, m_input.centre, true, m_mask, m_rule, vectors);
        return;
    }
    const CSeGraphCurve* spread = m_attenuation.Curve(SeAttenuated_Spread);
    SpeakerPanning::Compute3DSpreadVolumes(
        x, y, m_input.centre, spread ? spread->Evaluate(distance) : 0.0f, m_rule, vectors, m_channels);
}

void Spatializer::RememberLowPass(SeReal32 distance)
{
    const CSeGraphCurve* curve = m_attenuation.Curve(SeAttenuated_LowPass);
    if (!curve)
        return;
    const SeReal32 value = curve->Evaluate(distance);
    m_attenuationLowPass = m_attenuationLowPass < 0.0f ? value : std::min(m_attenuationLowPass, value);
}

void Spatializer::MergeLowFrequency(SeReal32 dry, SeReal32 aux)
{
    m_lowFrequencyDry = std::max(m_lowFrequencyDry, dry);
    m_lowFrequencyAux = std::max(m_lowFrequencyAux, aux);
}

SeUInt32 Spatializer::MotionPlayersOf(SeUInt32 listener) const
{
    const CSeMotionDeviceManager* manager = CSeMotionDeviceManager::Get();
    if (!m_input.motionRows || !manager)
        return 0;
    return manager->ListenerPlayers(listener) & manager->PlayerMask() & ((1u << m_input.motionRows->Rows()) - 1);
}

void Spatializer::ClearMotionRows()
{
    for (SeUInt32 row = 0; m_input.motionRows && row < m_input.motionRows->Rows(); ++row)
        std::fill(m_input.motionRows->Next(row), m_input.motionRows->Next(row) + SeMotionVoiceParams::MaxChannels,
            SeSpeakerVector{});
}

void Spatializer::MergeMotion(SeUInt32 players, const SeSpeakerVector* vectors, SeReal32 factor)
{
    for (SeUInt32 player = 0; players >> player; ++player)
    {
        if (!(players & (1u << player)))
            continue;
        for (SeUInt32 c = 0; c < m_channels; ++c)
            MergeMax(m_input.motionRows->Next(player)[c], vectors[c], factor);
    }
}

void Spatializer::GameDefined()
{
    CSeRegisteredObj* gameObj = m_input.gameObj;
    const SeSoundPosition* positions = &DefaultEmitter;
    SeUInt32 positionCount = 1;
    SeUInt32 multiPosition = 0;
    SeUInt8 listenerMask = 0;
    SeReal32 objectScale = 1.0f;
    if (gameObj)
    {
        if (gameObj->PositionCount() != 0)
        {
            positions = gameObj->Positions();
            multiPosition = gameObj->MultiPositionType();
            positionCount = multiPosition == 0 ? 1 : gameObj->PositionCount();
        }
        listenerMask = gameObj->ActiveListeners();
        objectScale = Scaling(gameObj->AttenuationScalingFactor());
    }
    const bool cone = m_attenuation && m_attenuation->IsConeEnabled();
    const bool feedsAudio = !m_input.motion;
    SeSpeakerVector summedDry[6], summedAux[6];
    ClearMotionRows();

    for (SeUInt32 i = 0; i < CSeListeners::Count; ++i)
    {
        if (!(listenerMask & (1u << i)))
            continue;
        const SeListenerState& listener = CSeListeners::Listener(i);
        const bool audible = feedsAudio && (CSeListeners::AudioMask() & (1u << i));
        const SeUInt32 motionPlayers = MotionPlayersOf(i);
        const bool summed = multiPosition == MultiPositionSummed;
        for (SeUInt32 c = 0; c < m_channels; ++c)
            summedDry[c] = summedAux[c] = SeSpeakerVector{};

        for (SeUInt32 p = 0; p < positionCount; ++p)
        {
            const SeSoundPosition& emitter = positions[p];
            const SeVector direction = Minus(emitter.position, listener.position.position);
            const SeReal32 reach = Length(direction);
            const SeReal32 distance = reach / (objectScale * Scaling(listener.scalingFactor));
            Contribution gains = DistanceGains(m_attenuation, distance);
            if (cone)
            {
                const SeVector toListener{-direction.x, -direction.y, -direction.z};
                const SeReal32 share = ConeShare(*m_attenuation, emitter.orientation, toListener);
                m_coneShare = std::min(m_coneShare, share);
                gains.dry *= DbToLinear(m_attenuation->ConeMaxAttenuation() * share);
            }

            const SeUInt32 occlusion = gameObj ? gameObj->Occlusion(i) : 0;
            const SeUInt32 obstruction = gameObj ? gameObj->Obstruction(i) : 0;
            const SeReal32 occlusionGain =
                DbToLinear(g_pEnvCurveMgr->GetCurveValue(EnvOcclusion, EnvVolume, occlusion / 255.0f * 100.0f));
            const SeReal32 obstructionGain =
                DbToLinear(g_pEnvCurveMgr->GetCurveValue(EnvObstruction, EnvVolume, obstruction / 255.0f * 100.0f));
            m_minOcclusion = std::min(m_minOcclusion, occlusion);
            m_minObstruction = std::min(m_minObstruction, obstruction);
            const SeReal32 dryFactor = gains.dry * obstructionGain * occlusionGain;
            const SeReal32 auxFactor = gains.aux * occlusionGain;

            const SeVector* rows = listener.speakerMatrix.rows;
            SeSpeakerVector panned[6];
            Pan(&listener, Dot(rows[0], direction), Dot(rows[2], direction), distance, panned);
            RememberLowPass(distance);
            if (motionPlayers && !summed)
                MergeMotion(motionPlayers, panned, dryFactor);
            if (summed && motionPlayers && !audible)
                for (SeUInt32 c = 0; c < m_channels; ++c)
                    Accumulate(summedDry[c], panned[c], dryFactor);
            if (audible)
            {
                for (SeUInt32 c = 0; c < m_channels; ++c)
                {
                    if (summed)
                    {
                        Accumulate(summedDry[c], panned[c], dryFactor);
                        Accumulate(summedAux[c], panned[c], auxFactor);
                    }
                    else
                    {
                        MergeMax(m_output.dry[c], panned[c], dryFactor);
                        MergeMax(m_output.aux[c], panned[c], auxFactor);
                    }
                }
                MergeLowFrequency(dryFactor, auxFactor);
            }
        }
        if (audible && summed)
        {
            for (SeUInt32 c = 0; c < m_channels; ++c)
            {
                MergeMax(m_output.dry[c], summedDry[c], 1.0f);
                MergeMax(m_output.aux[c], summedAux[c], 1.0f);
            }
        }
        if (motionPlayers && summed)
            MergeMotion(motionPlayers, summedDry, 1.0f);
    }
}

void Spatializer::UserDefined()
{
    const SeVector& p = m_input.userPosition.position;
    const CSeRegisteredObj* gameObj = m_input.gameObj;
    const SeReal32 distance = Length(p) / Scaling(gameObj ? gameObj->AttenuationScalingFactor() : 1.0f);
    m_userFactors = DistanceGains(m_attenuation, distance);
    RememberLowPass(distance);
    const bool relative = (m_input.positioning->m_flags & CSePositioning3D::Flag_ListenerRelative) != 0;
    const bool cone = m_attenuation && m_attenuation->IsConeEnabled() && !relative;
    const SeUInt8 listenerMask = gameObj ? gameObj->ActiveListeners() : 0;

    // One transform per listener of the mask; without a path every one is the rule's transform,
    // and so is the single one of an empty mask or a listener-relative positioning.
    const SeMatrix3& rule = CSeListeners::PanningRuleTransform();
    const bool perListener = m_input.path && listenerMask != 0 && !relative;
    SeReal32 coneShare = 1.0f;
    for (SeUInt32 i = 0; i < CSeListeners::Count; ++i)
    {
        if (perListener && !(listenerMask & (1u << i)))
            continue;
        SeMatrix3 transform = rule;
        if (perListener)
            transform = Multiply(CSeListeners::Listener(i).speakerMatrix, m_input.path->ListenerMatrix(i));
        const SeReal32 x = Dot(transform.rows[0], p);
        const SeReal32 y = Dot(transform.rows[2], p);
        SeSpeakerVector panned[6];
        Pan(nullptr, x, y, distance, panned);
        for (SeUInt32 c = 0; c < m_channels; ++c)
        {
            MergeMax(m_output.dry[c], panned[c], 1.0f);
            MergeMax(m_output.aux[c], panned[c], 1.0f);
        }
        if (cone)
        {
            constexpr SeReal32 d = 0.70710677f;
            const SeVector toListener = m_rule == CSeListeners::PanningRuleHeadphones
                ? SeVector{-x, 0.0f, -y}
                : SeVector{-d * x + d * y, 0.0f, -d * x - d * y};
            coneShare = std::min(coneShare, ConeShare(*m_attenuation, m_input.userPosition.orientation, toListener));
        }
        if (!perListener)
            break;
    }
    if (cone)
    {
        m_coneShare = std::min(m_coneShare, coneShare);
        m_userFactors.dry *= DbToLinear(m_attenuation->ConeMaxAttenuation() * coneShare);
    }
    MergeLowFrequency(1.0f, 1.0f);
}

void Spatializer::Finish(bool gameDefined)
{
    if (m_hasLowFrequency && m_channels < 6)
    {
        m_output.dry[m_channels].volumes[SeSpeaker_LowFrequency] = m_lowFrequencyDry;
        m_output.aux[m_channels].volumes[SeSpeaker_LowFrequency] = m_lowFrequencyAux;
    }
    const SeReal32 voiceGain = m_input.gain * DbToLinear(m_input.volumeDb);
    SeReal32 dryScale = DbToLinear(m_input.busVoiceVolumeDb) * voiceGain;
    SeReal32 auxScale = voiceGain;
    if (!gameDefined)
    {
        dryScale *= m_userFactors.dry;
        auxScale *= m_userFactors.aux;
    }
    if (m_input.hasAuxSends && m_input.gameObj)
        dryScale *= m_input.gameObj->OutputBusVolume();
    const SeUInt32 vectors = m_channels + (m_hasLowFrequency && m_channels < 6 ? 1 : 0);
    for (SeUInt32 c = 0; c < vectors; ++c)
    {
        Scale(m_output.dry[c], dryScale);
        Scale(m_output.aux[c], auxScale);
    }

    SeReal32 lowPass = m_input.lowPass;
    if (m_attenuation.Curve(SeAttenuated_LowPass))
        lowPass = std::max(lowPass, m_attenuationLowPass < 0.0f ? 100.0f : m_attenuationLowPass);
    if (gameDefined && m_minOcclusion <= 255)
        lowPass = std::max(
            lowPass, g_pEnvCurveMgr->GetCurveValue(EnvOcclusion, EnvLowPass, m_minOcclusion / 255.0f * 100.0f));
    if (m_attenuation && m_attenuation->IsConeEnabled())
        lowPass = std::max(lowPass, m_attenuation->ConeLowPass() * m_coneShare);
    m_output.lowPass = lowPass;
    m_output.obstructionLowPass = gameDefined && m_minObstruction <= 255
        ? g_pEnvCurveMgr->GetCurveValue(EnvObstruction, EnvLowPass, m_minObstruction / 255.0f * 100.0f)
        : 0.0f;
}
} // namespace

const CSePositioning3D* FindPositioning(CSeHierarchyNode* node, CSeHierarchyNode** owner)
{
    for (; node; node = node->Parent())
    {
        if (node->IsBus())
            break;
        const CSePositioning3D* positioning = static_cast<CSeAudioNode*>(node)->Positioning();
        if (positioning || node->HasFlag(CSeHierarchyNode::Flag_PositioningOverridesParent) || !node->Parent())
        {
            if (owner)
                *owner = node;
            return positioning;
        }
    }
    return nullptr;
}

SeReal32 CentrePercent(const CSeHierarchyNode& node, CSeRegisteredObj* gameObj)
{
    constexpr SeUInt32 centreParameter = 11;
    return node.IsRtpcBound(centreParameter) ? node.RtpcValue(centreParameter, gameObj)
                                             : node.GetPropertyFloat(SeProp_CenterPercent);
}

bool Get2DPanning(const CSeHierarchyNode& node, CSeRegisteredObj* gameObj, SeReal32& x, SeReal32& y)
{
    constexpr SeUInt32 panX = 20, panY = 21;
    if (!node.IsRtpcBound(panX) && !node.IsRtpcBound(panY))
    {
        x = node.GetPropertyFloat(SeProp_PanLeftRight);
        y = node.GetPropertyFloat(SeProp_PanFrontBack);
        return false;
    }
    x = node.RtpcValue(panX, gameObj);
    y = node.RtpcValue(panY, gameObj);
    const CSePositioning3D* positioning = node.IsBus() ? nullptr : static_cast<const CSeAudioNode&>(node).Positioning();
    // With 3D positioning the game parameter is a percentage of how far the attenuation reaches.
    SeReal32 range;
    if (positioning && AttenuationRange(*positioning, range))
    {
        x *= range * 0.01f;
        y *= range * 0.01f;
    }
    return true;
}

bool AttenuationRange(const CSePositioning3D& positioning, SeReal32& range)
{
    const AttenuationRef attenuation(positioning.m_attenuationId);
    const CSeGraphCurve* curve = attenuation.Curve(SeAttenuated_DryVolume);
    if (!curve || curve->Count() == 0)
        return false;
    range = curve->Points()[curve->Count() - 1].x;
    return true;
}

SeSpatialInput SeSpatialInput::From(CSePlaybackInstance& instance)
{
    SeSpatialInput input;
    CSeHierarchyNode* owner = nullptr;
    input.positioning = FindPositioning(instance.Sound(), &owner);
    if (owner)
        input.centre = CentrePercent(*owner, instance.GameObj()) * 0.01f;
    SeReal32 x, z;
    if (input.positioning && input.positioning->m_kind == 2 && Get2DPanning(*owner, instance.GameObj(), x, z))
    {
        // Game parameters place the emitter on the plane around the listener.
        input.userPosition.position = {x, 0.0f, z};
    }
    else if (instance.Path())
    {
        input.path = instance.Path();
        input.userPosition.position = instance.PathPosition();
    }
    input.gameObj = instance.GameObj();
    input.lowPass = instance.LowPass();
    input.gain = instance.Gain();
    input.volumeDb = instance.GetBusVolume() + instance.Volume();
    input.busVoiceVolumeDb = instance.GetBusVoiceVolume();
    const SeGatheredParams& gathered = instance.Gathered();
    for (SeUniqueID bus : gathered.userSendBus)
        input.hasAuxSends |= bus != 0;
    if (gathered.usesGameDefinedSends && input.gameObj)
        input.hasAuxSends |= input.gameObj->AuxSends()[0].auxBusId != 0;
    return input;
}

void ComputeVoiceSpatialization(const SeSpatialInput& input, SeUInt32 channelMask, SeSpatialOutput& output)
{
    output = SeSpatialOutput{};
    if (!input.positioning || (input.positioning->m_kind != 2 && input.positioning->m_kind != 3))
        return;
    Spatializer spatializer(input, channelMask, output);
    const bool gameDefined = input.positioning->m_kind == 3;
    if (gameDefined)
        spatializer.GameDefined();
    else
        spatializer.UserDefined();
    spatializer.Finish(gameDefined);
}

bool IsVoiceBelowThreshold(const SeSpatialInput& input)
{
    const SeReal32 threshold = CSeGlobalLimits::VolumeThresholdLinear();
    if (input.positioning && (input.positioning->m_kind == 2 || input.positioning->m_kind == 3))
    {
        constexpr SeUInt32 OneChannel = 0x4;
        SeSpatialOutput output;
        ComputeVoiceSpatialization(input, OneChannel, output);
        for (SeUInt32 s = 0; s < 6; ++s)
        {
            if (output.dry[0].volumes[s] > threshold)
                return false;
            if (input.hasAuxSends && output.aux[0].volumes[s] > threshold)
                return false;
        }
        return true;
    }
    const SeReal32 gain = input.gain * DbToLinear(input.volumeDb);
    if (input.hasAuxSends)
        return threshold >= gain;
    return threshold >= gain * DbToLinear(input.busVoiceVolumeDb);
}

bool CSePlaybackInstance::ComputeSpatialization(SeUInt32 channelMask, SeSpatialOutput& output)
{
    // A voice without 3D positioning is panned in 2D by the lower engine: its input is not gathered.
    const CSePositioning3D* positioning = FindPositioning(m_pSound);
    if (!positioning || (positioning->m_kind != 2 && positioning->m_kind != 3))
        return false;
    SeSpatialInput input = SeSpatialInput::From(*this);
    if (input.positioning->m_kind == SeMotionVoiceParams::GameDefinedPositioning)
    {
        // The object moves: its distance to the listeners sets the priority afresh every frame.
        const SeReal32 priority = DistanceScaledPriority(m_basePriority, m_distanceOffset, m_maxDistance, m_pGameObj);
        if (priority != m_priority)
            SetPriority(priority);
        if (MotionBusID() != 0)
            input.motionRows = GetMotionParams();
    }
    ComputeVoiceSpatialization(input, channelMask, output);
    return true;
}

bool CSePlaybackInstance::IsBelowThreshold()
{
    return IsVoiceBelowThreshold(SeSpatialInput::From(*this));
}
} // namespace SE
