#pragma once
// An action that drives a fraction from 0 to 1 over a duration: each pass adds the step to the
// elapsed time and calls step (t, dt) with t = elapsed / duration, exactly 1 on the pass that
// reaches the duration; the next pass ends it and it deletes itself. A duration of 0 or less never
// calls step.
#include "Gameplay/Actions/Action.h"

namespace Orlavane {

class LerpAction : public Action {
public:
    // step is called with the fraction and the pass's step, both floats.
    LerpAction(float duration, const VariantFunction& step);

    VariantFunction m_step;
    float m_duration;
    float m_elapsed = 0.0f;
};

}
