#include "Gameplay/Actions/LerpAction.h"

#include "Gameplay/Actions/ActionList.h"

namespace Orlavane {

namespace {

bool Running(LerpAction* lerp)
{
    return !TimeReached(lerp->m_elapsed, lerp->m_duration);
}

void Advance(LerpAction* lerp, float dt, ActionList*)
{
    lerp->m_elapsed += dt;
    float t = Running(lerp) ? lerp->m_elapsed / lerp->m_duration : 1.0f;
    Variant result;
    lerp->m_step.Call2(result, RefVariant::Of(t), RefVariant::Of(dt));
}

}

LerpAction::LerpAction(float duration, const VariantFunction& step) : m_step(step), m_duration(duration)
{
    m_autoDelete = true;
    m_condition = VariantFunction::BindPointer<&Running>(this);
    m_update = VariantFunction::BindPointer<&Advance>(this);
}

}
