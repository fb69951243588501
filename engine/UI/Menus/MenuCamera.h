#pragma once
// The view behind the main menu: the menu level's camera stays where it is and turns slowly about
// the vertical axis with its space's game time, so it holds still while that space is paused.

namespace Orlavane {

// Radians a second: one turn in 16π seconds, about 50.3 s.
inline constexpr float MenuCameraTurnRate = 0.125f;

// Sets "Camera" (else "Player") turning for the rest of its life; without either, or without the
// camera, transform and action list the turn needs, reported, and the view stays still.
void StartMenuCamera();

}
