#include "Gameplay/Actions/TimerAction.h"

#include "Gameplay/Actions/ActionList.h"

namespace Orlavane {

namespace {

bool Counting(TimerAction* timer)
{
    return !TimeReached(timer->m_period - timer->m_remaining, timer->m_period);
}

void CountDown(TimerAction* timer, float dt, ActionList*)
{
    timer->m_remaining -= dt;
    if (Counting(timer))
        return;
    Variant result;
    timer->m_callback.Call0(result);
    if (timer->m_repeat)
        timer->m_remaining += timer->m_period;
}

}

TimerAction::TimerAction(const VariantFunction& callback, float period)
    : m_callback(callback), m_period(period), m_remaining(period)
{
    m_autoDelete = true;
    m_condition = VariantFunction::BindPointer<&Counting>(this);
    m_update = VariantFunction::BindPointer<&CountDown>(this);
}

}
