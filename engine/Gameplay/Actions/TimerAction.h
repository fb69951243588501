#pragma once
// An action that calls back once a period has run out: each pass takes its step off the time
// remaining, and the pass that reaches 0 fires the callback (a repeating timer then adds the
// period again, carrying the overshoot). Without repeat it ends on the next pass and deletes
// itself. A period of 0 or less never fires.
#include "Gameplay/Actions/Action.h"

namespace Orlavane {

class TimerAction : public Action {
public:
    TimerAction(const VariantFunction& callback, float period);

    VariantFunction m_callback;
    float m_period;
    bool m_repeat = false;
    float m_remaining;
};

}
