#pragma once
// An action that runs a function once, as soon as the game time of its list's space has moved
// past the moment the action was built: its condition holds on the first pass with a later
// clock, the function runs as its start, and it deletes itself on the pass after. A list whose
// object has no clock to read is reported, and the action then runs on the list's next pass.
#include "Gameplay/Actions/Action.h"

namespace Orlavane {

class SingleCallAction : public Action {
public:
    // list is the ActionList that is going to run the action.
    SingleCallAction(const VariantFunction& function, ActionList& list);

    bool m_pending = true;
    // The list's game time when the action was built.
    float m_startTime = 0.0f;
};

}
