#pragma once
// A change of scene hidden behind a fade: "UISpace" darkens over 1.5 s while the master volume
// falls, function runs at the darkest moment, and the picture comes back over 1.5 s. The fade
// runs on target's ActionList, in target's space time, and holds still while that is paused.
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

class GameObject;

// The length of each half of the fade, in seconds.
inline constexpr float FadeHalfSeconds = 1.5f;

void FadeTransition(GameObject* target, const VariantFunction& function);

}
