#include "Objects/CSeListeners.h"

#include "Base/SeDbConversion.h"

#include <cmath>

namespace SE
{
namespace
{
constexpr SeReal32 Diagonal = 0.70710677f;

// The speakers rule turns the frame by 45 degrees about the vertical axis, so that +x points to
// the front-right speaker and +y to the front-left one.
constexpr SeMatrix3 SpeakersTransform{{{Diagonal, 0.0f, Diagonal}, {0.0f, 1.0f, 0.0f}, {-Diagonal, 0.0f, Diagonal}}};
constexpr SeMatrix3 HeadphonesTransform{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};

struct State
{
    SeListenerState listeners[CSeListeners::Count];
    SeUInt8 audioMask;
    SeUInt8 motionMask;
    SeUInt32 rule;
};
State g_state;

SeVector Cross(const SeVector& a, const SeVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// False for a vector without a direction.
bool Normalize(SeVector& v)
{
    const SeReal32 length = std::sqrt(Dot(v, v));
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    v = {v.x / length, v.y / length, v.z / length};
    return true;
}

SeMatrix3 Multiply(const SeMatrix3& a, const SeMatrix3& b)
{
    SeMatrix3 product{};
    const SeVector columns[3] = {{b.rows[0].x, b.rows[1].x, b.rows[2].x}, {b.rows[0].y, b.rows[1].y, b.rows[2].y},
        {b.rows[0].z, b.rows[1].z, b.rows[2].z}};
    for (SeUInt32 r = 0; r < 3; ++r)
        product.rows[r] = {Dot(a.rows[r], columns[0]), Dot(a.rows[r], columns[1]), Dot(a.rows[r], columns[2])};
    return product;
}

void BuildSpeakerMatrix(SeListenerState& listener)
{
    const SeVector& front = listener.position.orientationFront;
    const SeVector& top = listener.position.orientationTop;
    const SeMatrix3 frame{{Cross(top, front), top, front}};
    listener.speakerMatrix = Multiply(CSeListeners::PanningRuleTransform(), frame);
}

bool ValidIndex(SeUInt32 index)
{
    return index < CSeListeners::Count;
}
} // namespace

void CSeListeners::Reset()
{
    g_state.rule = PanningRuleSpeakers;
    g_state.audioMask = 0xFF;
    g_state.motionMask = 0;
    for (SeListenerState& listener : g_state.listeners)
    {
        listener.position = {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        listener.volumes = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        listener.spatialized = true;
        listener.scalingFactor = 1.0f;
        BuildSpeakerMatrix(listener);
    }
}

SERESULT CSeListeners::SetListenerPosition(SeUInt32 index, const SeListenerPosition& position)
{
    if (!ValidIndex(index))
        return SE_InvalidParameter;
    SeVector top = position.orientationTop;
    if (!Normalize(top))
        return SE_InvalidParameter;
    const SeVector& given = position.orientationFront;
    const SeReal32 along = Dot(given, top);
    SeVector front{given.x - along * top.x, given.y - along * top.y, given.z - along * top.z};
    if (!Normalize(front))
        return SE_InvalidParameter;
    SeListenerState& listener = g_state.listeners[index];
    listener.position = {front, top, position.position};
    BuildSpeakerMatrix(listener);
    return SE_Success;
}

SERESULT CSeListeners::SetListenerScalingFactor(SeUInt32 index, SeReal32 factor)
{
    if (!ValidIndex(index))
        return SE_InvalidParameter;
    g_state.listeners[index].scalingFactor = factor;
    return SE_Success;
}

SERESULT CSeListeners::SetListenerSpatialization(SeUInt32 index, bool spatialized, const SeSpeakerVolumes* volumesDb)
{
    if (!ValidIndex(index))
        return SE_InvalidParameter;
    SeListenerState& listener = g_state.listeners[index];
    listener.spatialized = spatialized;
    if (volumesDb)
        listener.volumes = {DbToLinear(volumesDb->frontLeft), DbToLinear(volumesDb->frontRight),
            DbToLinear(volumesDb->center), DbToLinear(volumesDb->backLeft), DbToLinear(volumesDb->backRight),
            DbToLinear(volumesDb->lowFrequency)};
    return SE_Success;
}

SERESULT CSeListeners::SetListenerPipeline(SeUInt32 index, bool audio, bool motion)
{
    if (!ValidIndex(index))
        return SE_InvalidParameter;
    const SeUInt8 bit = static_cast<SeUInt8>(1u << index);
    g_state.audioMask = static_cast<SeUInt8>(audio ? g_state.audioMask | bit : g_state.audioMask & ~bit);
    g_state.motionMask = static_cast<SeUInt8>(motion ? g_state.motionMask | bit : g_state.motionMask & ~bit);
    return SE_Success;
}

void CSeListeners::SetPanningRule(SeUInt32 rule)
{
    g_state.rule = rule;
    for (SeListenerState& listener : g_state.listeners)
        BuildSpeakerMatrix(listener);
}

SeUInt32 CSeListeners::PanningRule()
{
    return g_state.rule;
}

const SeMatrix3& CSeListeners::PanningRuleTransform()
{
    return g_state.rule == PanningRuleHeadphones ? HeadphonesTransform : SpeakersTransform;
}

const SeListenerState& CSeListeners::Listener(SeUInt32 index)
{
    return g_state.listeners[index];
}

SeUInt8 CSeListeners::AudioMask()
{
    return g_state.audioMask;
}

SeUInt8 CSeListeners::MotionMask()
{
    return g_state.motionMask;
}
} // namespace SE
