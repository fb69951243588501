#include "Gameplay/Animation/Animation.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Animation/AnimationMessages.h"
#include "Graphics/RenderComponent.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace {

void RegisterAnimationMeta(MetaData* meta)
{
    RegisterComponent<Animation>(meta);
    MetaClassBuilder<Animation> metaClass(meta);
    LF_META_MEMBER(metaClass, m_nameDiffuse, 0);
    LF_META_MEMBER(metaClass, m_nameEmissive, 0);
    LF_META_MEMBER(metaClass, m_stateName, 0);
    LF_META_MEMBER(metaClass, m_playWhileSpaceIsPaused, 0);
}

constexpr int NameBound = 256;

String TextureName(const String& base, const String& state, u32 id)
{
    return String::Format("%s-%s%u.png", NameBound, base.CStr(), state.CStr(), id);
}

bool IsLoaded(const String& name)
{
    ResourceManager* resources = ResourceManager::Instance();
    return resources && resources->GetResources().Find(name.Range());
}

}

LF_META_DEFINE(Animation, "Animation", RegisterAnimationMeta)

void Animation::OnInitialize(GameObject*, Engine*)
{
    const String file = String::Concat(m_nameDiffuse.Range(), StringRange(".trr"));
    const AnimationInfo* info = GetResourceRef(file.Range()).As<AnimationInfo>();
    if (!info)
        LF_ERROR("%s has no animation description %s.", m_owner->GetNameText().CStr(), file.CStr());
    SetDescription(info);
    m_owner->Listen(m_owner, String::FromLiteral(AnimationMessages::SetAnimationState),
        VariantFunction::BindLambda([this](Object*, StringRange name) { SetState(String::FromRange(name)); }));
    m_owner->Listen(m_owner, String::FromLiteral(AnimationMessages::ForceUpdateAnimation),
        VariantFunction::BindLambda([this](Object*, RefVariant* seconds) {
            if (seconds)
                ForceUpdate(seconds->ToNumber());
        }));
    m_owner->Listen(m_owner, String::FromLiteral(AnimationMessages::SetAnimationPaused),
        VariantFunction::BindLambda([this](Object*, bool paused) { SetPaused(paused); }));
    Advance();
    UpdateTextures();
}

void Animation::Update(float dt)
{
    float step = dt;
    if (m_playWhileSpaceIsPaused) {
        GameObject* space = m_owner->GetSpace();
        const TimeSpace* clock = space && space->Has<TimeSpace>() ? space->Get<TimeSpace>() : nullptr;
        step = clock ? clock->m_realStep : dt;
    }
    if (m_paused || !std::isfinite(step))
        step = 0.0f;
    m_time += step;
    Advance();
    UpdateTextures();
}

void Animation::SetDescription(const AnimationInfo* info)
{
    m_info = info;
    FindState();
}

void Animation::SetState(const String& name)
{
    if (name == m_stateName)
        return;
    m_stateName = name;
    FindState();
    UpdateTextures();
}

void Animation::ForceUpdate(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    m_time += static_cast<float>(seconds);
    Advance();
    UpdateTextures();
}

void Animation::FindState()
{
    m_state = nullptr;
    m_frame = 0;
    m_time = 0.0f;
    m_timesValid = false;
    m_timesReported = false;
    if (!m_info)
        return;
    const AnimationInfo::NameAndState& found = m_info->FindState(m_stateName.Range());
    m_state = &found.m_state;
    m_looping = found.m_looping;
    if (m_state->Empty()) {
        LF_ERROR("Animation state '%s' has no frames", m_stateName.CStr());
        return;
    }
    m_cycle = 0.0f;
    m_longest = 0.0f;
    m_timesValid = true;
    for (const AnimationInfo::Frame& frame : *m_state) {
        m_timesValid = m_timesValid && frame.m_frameTime > 0.0f && std::isfinite(frame.m_frameTime);
        m_cycle += frame.m_frameTime;
        m_longest = std::max(m_longest, frame.m_frameTime);
    }
    m_timesValid = m_timesValid && std::isfinite(m_cycle);
}

void Animation::Advance()
{
    if (!m_state || m_state->Empty())
        return;
    // A sum of steps that overflows starts the frame afresh.
    if (!std::isfinite(m_time))
        m_time = 0.0f;
    if (!m_timesValid) {
        if (!m_timesReported)
            LF_ERROR("Animation state '%s' of %s has a frame time that is not a positive number; it stays on its "
                     "frame.",
                m_stateName.CStr(), m_owner->GetNameText().CStr());
        m_timesReported = true;
        return;
    }
    const AnimationInfo::State& frames = *m_state;
    const u32 last = static_cast<u32>(frames.Size() - 1);
    // Whole cycles end on the frame they began on: they go at once, so that a long step costs no
    // more than a short one.
    if (m_looping && m_time > m_cycle + m_longest)
        m_time = m_longest + std::fmod(m_time - m_longest, m_cycle);
    while (m_time > frames[m_frame].m_frameTime) {
        if (m_frame == last && !m_looping) {
            // The last frame stays: its time is taken off as often as it fits.
            const float shown = frames[m_frame].m_frameTime;
            m_time = std::fmod(m_time, shown);
            if (m_time == 0.0f)
                m_time = shown;
            break;
        }
        m_frame = m_frame == last ? 0 : m_frame + 1;
        m_time -= frames[m_frame].m_frameTime;
    }
}

void Animation::UpdateTextures()
{
    if (!m_state || m_state->Empty())
        return;
    if (!m_owner->Has<RenderComponent>()) {
        if (!m_renderReported)
            LF_ERROR("GameObject %s has Animation but no RenderComponent.", m_owner->GetProtoName().CStr());
        m_renderReported = true;
        return;
    }
    const FrameNames& names = NamesOf((*m_state)[m_frame].m_id);
    const String& diffuse = names.diffuse;
    const String& emissive = names.emissive;
    RenderComponent& render = *m_owner->Get<RenderComponent>();
    // Told when the name changes, not on every frame that shows it.
    if (!(diffuse == render.GetDiffuseFile()) && !IsLoaded(diffuse))
        LF_ERROR("Missing diffuse file: %s", diffuse.CStr());
    if (!(emissive == render.GetEmissiveFile()) && !IsLoaded(emissive))
        LF_ERROR("Missing emissive file: %s", emissive.CStr());
    render.SetDiffuseFile(diffuse);
    render.SetEmissiveFile(emissive);
}

const Animation::FrameNames& Animation::NamesOf(u32 id)
{
    FrameNames& names = m_names;
    if (names.made && names.id == id && names.state == m_stateName && names.diffuseBase == m_nameDiffuse
        && names.emissiveBase == m_nameEmissive)
        return names;
    names.made = true;
    names.id = id;
    names.state = m_stateName;
    names.diffuseBase = m_nameDiffuse;
    names.emissiveBase = m_nameEmissive;
    names.diffuse = TextureName(m_nameDiffuse, m_stateName, id);
    names.emissive = TextureName(m_nameEmissive, m_stateName, id);
    return names;
}

}
