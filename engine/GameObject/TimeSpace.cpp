#include "GameObject/TimeSpace.h"

#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(TimeSpace, "TimeSpace", RegisterComponent<TimeSpace>)

TimeSpace::TimeSpace(const TimeSpace& other) : ObjectComponent(other), UnorderedIntrusiveBase()
{
    *this = other;
}

TimeSpace& TimeSpace::operator=(const TimeSpace& other)
{
    ObjectComponent::operator=(other);
    m_lastCounter = other.m_lastCounter;
    m_gameTicks = other.m_gameTicks;
    m_frequency = other.m_frequency;
    m_paused = other.m_paused;
    m_step = other.m_step;
    m_realStep = other.m_realStep;
    m_frameCount = other.m_frameCount;
    return *this;
}

void TimeSpace::Initialize(GameObject*, Engine* engine)
{
    IntrusiveAppend(engine->GetTimeSpaces(), this);
}

void TimeSpace::Uninitialize(GameObject*, Engine* engine)
{
    IntrusiveRemove(engine->GetTimeSpaces(), this);
}

void TimeSpace::Update(u64 counter, u64 frequency)
{
    ++m_frameCount;
    if (m_lastCounter == 0)
        m_lastCounter = counter;
    u64 delta = counter - m_lastCounter;
    m_frequency = frequency;
    float step = frequency ? static_cast<float>(static_cast<double>(delta) / static_cast<double>(frequency)) : 0.0f;
    if (step > MaxStep)
        step = MaxStep;
    m_lastCounter = counter;
    m_realStep = step;
    if (m_paused) {
        m_step = 0.0f;
        return;
    }
    m_step = step;
    m_gameTicks += delta;
}

double TimeSpace::GetTime() const
{
    return m_frequency ? static_cast<double>(m_gameTicks) / static_cast<double>(m_frequency) : 0.0;
}

}
