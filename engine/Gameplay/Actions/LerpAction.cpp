#include "Gameplay/Actions/LerpAction.h"

#include "Gameplay/Actions/ActionList.h"

namespace Orlavane {

namespace {

// Steps summed in floats fall short of the duration they add up to (ninety steps of 1/60 s make
// 1.4999993 s): an elapsed time this close to the duration has reached it, so the lerp ends on the
// pass its steps were meant to end on, not one later.
constexpr float ReachedFraction = 1e-5f;

bool Running(LerpAction* lerp)
{
    return lerp->m_duration - lerp->m_duration * ReachedFraction > lerp->m_elapsed;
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
