#include "Gameplay/Animation/Timeline.h"

#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/SpaceMessages.h"
#include "Gameplay/Animation/AnimationMessages.h"
#include "Gameplay/Gameplay.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Special/MetaSpecialProperty.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orlavane {

namespace {

void RegisterTimelineMeta(MetaData* meta)
{
    RegisterComponent<Timeline>(meta);
    MetaClassBuilder<Timeline> c(meta);
    LF_META_MEMBER(c, m_looping, 0);
    LF_META_MEMBER(c, m_playSpeed, 0);
    LF_META_MEMBER(c, m_triggers, 0);
    LF_META_MEMBER(c, m_playByDefault, 0);
    c.GetSet<&Timeline::GetSlots, &Timeline::SetSlots>("Slots", 0);
    LF_META_MEMBER(c, m_duration, 0);
}

void RegisterObjectSlotMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<ObjectSlot>);
    MetaClassBuilder<ObjectSlot> c(meta);
    LF_META_MEMBER(c, m_name, 0);
    LF_META_MEMBER(c, m_properties, 0);
}

void RegisterTimelineTriggersMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<TimelineTriggers>);
    MetaClassBuilder<TimelineTriggers> c(meta);
    LF_META_MEMBER(c, m_time, 0);
    LF_META_MEMBER(c, m_triggers, 0);
}

void RegisterSlotArrayMeta(MetaData* meta)
{
    RegisterArrayMeta<ObjectSlot>(meta);
    meta->Set(new MetaSpecialProperty);
}

}

LF_META_DEFINE(Timeline, "Timeline", RegisterTimelineMeta)
LF_META_DEFINE(ObjectSlot, "ObjectSlot", RegisterObjectSlotMeta)
LF_META_DEFINE(TimelineTriggers, "TimelineTriggers", RegisterTimelineTriggersMeta)
LF_META_DEFINE(Array<ObjectSlot>, "Array<ObjectSlot>", RegisterSlotArrayMeta)
LF_META_DEFINE(Array<TimelineTriggers>, "Array<TimelineTriggers>", RegisterArrayMeta<TimelineTriggers>)

void Timeline::OnInitialize(GameObject* space, Engine*)
{
    m_owner->Listen(m_owner, String::FromLiteral(AnimationMessages::PlayTimeline),
        VariantFunction::BindLambda([this](Object*) { Play(); }));
    m_owner->Listen(
        m_owner, String::FromLiteral("PauseTimeline"), VariantFunction::BindLambda([this](Object*) { Pause(); }));
    m_owner->Listen(
        m_owner, String::FromLiteral("StopTimeline"), VariantFunction::BindLambda([this](Object*) { Stop(); }));
    if (space) {
        m_owner->Listen(space, String::FromLiteral(SpaceMessages::NameChanged),
            VariantFunction::BindLambda([this](Object*, StringRange name) { CaptureBaseValues(name); }));
        m_owner->Listen(space, String::FromLiteral(SpaceMessages::LevelLoaded),
            VariantFunction::BindLambda([this](Object*) { CaptureBaseValues(); }));
    }
    m_playing = m_playByDefault;
}

VariantFunction Timeline::BindPlay()
{
    return VariantFunction::BindLambda([this]() { Play(); });
}

void Timeline::Stop()
{
    m_playing = false;
    m_currentTime = 0.0f;
}

void Timeline::Update(float dt)
{
    if (dt == 0.0f || !m_playing)
        return;
    float step = m_playSpeed * dt;
    m_currentTime += step;
    if (m_looping) {
        if (step > 0.0f && m_currentTime > m_duration)
            m_currentTime = 0.0f;
        else if (step < 0.0f && m_currentTime < 0.0f)
            m_currentTime = m_duration;
    }
    Apply(step);
}

GameObject* Timeline::FindSlotObject(const ObjectSlot& slot) const
{
    return Name::FindObjectFrom(m_owner ? m_owner->GetParent() : nullptr, slot.m_name.Range());
}

void Timeline::Apply(float step)
{
    for (ObjectSlot& slot : m_slots) {
        GameObject* object = FindSlotObject(slot);
        if (!object)
            continue;
        for (PropertyKeys& track : slot.m_properties)
            track.SetValue(object, track.Sample(m_currentTime));
    }
    // A text may change the entries and the clock: both are read again for every entry.
    for (std::size_t i = 0; i < m_triggers.Size(); ++i) {
        float now = m_currentTime;
        float before = now - step;
        float at = m_triggers[i].m_time;
        if ((at >= before) != (now >= at))
            continue;
        Array<String> texts = m_triggers[i].m_triggers;
        for (const String& text : texts)
            RunTrigger(text);
    }
}

void Timeline::RunTrigger(const String& text)
{
    StringRange range = text.Range();
    if (text == StringRange("PlayForwards()")) {
        if (!(m_playSpeed > 0.0f))
            m_playSpeed = -m_playSpeed;
    } else if (text == StringRange("PlayBackwards()")) {
        if (m_playSpeed > 0.0f)
            m_playSpeed = -m_playSpeed;
    } else if (StringRange::StartsWith(range, StringRange("AudioEvent("))
        && StringRange::EndsWith(range, StringRange(")"))) {
        constexpr std::size_t prefix = sizeof("AudioEvent(") - 1;
        StringRange name = StringRange::FromSize(range.first + prefix, range.Size() - prefix - 1);
        if (Engine* engine = Engine::Instance())
            GetMessager(engine)->Send(StringRange(EngineMessages::AudioEvent), name);
    } else if (Gameplay* gameplay = GetGameplay()) {
        gameplay->CallTrigger(range, m_owner);
    }
}

TimelineTriggers& Timeline::AddTriggerTime(float time)
{
    TimelineTriggers entry;
    entry.m_time = time;
    m_triggers.PushBack(entry);
    std::stable_sort(m_triggers.begin(), m_triggers.end(),
        [](const TimelineTriggers& a, const TimelineTriggers& b) { return a.m_time < b.m_time; });
    TimelineTriggers* best = &m_triggers[0];
    float bestDistance = std::numeric_limits<float>::infinity();
    for (TimelineTriggers& candidate : m_triggers) {
        float distance = std::fabs(time - candidate.m_time);
        if (!(distance < bestDistance))
            break;
        bestDistance = distance;
        best = &candidate;
    }
    return *best;
}

void Timeline::SetSlots(const Array<ObjectSlot>& slots)
{
    m_slots = slots;
    CaptureBaseValues();
}

void Timeline::Capture(ObjectSlot& slot)
{
    GameObject* object = FindSlotObject(slot);
    if (!object)
        return;
    for (PropertyKeys& track : slot.m_properties)
        track.m_baseValue = track.GetValue(object);
}

void Timeline::CaptureBaseValues()
{
    if (!m_owner)
        return;
    for (ObjectSlot& slot : m_slots)
        Capture(slot);
}

void Timeline::CaptureBaseValues(StringRange name)
{
    if (!m_owner)
        return;
    for (ObjectSlot& slot : m_slots) {
        if (slot.m_name == name) {
            Capture(slot);
            return;
        }
    }
}

}
