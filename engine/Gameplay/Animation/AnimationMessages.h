#pragma once
// The names of the messages an animated object and a timeline hear on their object.

namespace Orlavane::AnimationMessages {

// (StringRange state) the animation's state; (number seconds) its frames pushed on; (bool paused).
inline constexpr const char* SetAnimationState = "SetAnimationState";
inline constexpr const char* ForceUpdateAnimation = "ForceUpdateAnimation";
inline constexpr const char* SetAnimationPaused = "SetAnimationPaused";
// () the object's timeline plays.
inline constexpr const char* PlayTimeline = "PlayTimeline";

}
