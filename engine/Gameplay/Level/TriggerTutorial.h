#pragma once
// The trigger functions that start the tutorial hints: each hint shows after the player has
// hesitated for 2.5 s of real time and goes as soon as the player has done what it asks.
namespace Orlavane {

class Gameplay;

// How long the player may hesitate before a hint shows, in seconds.
inline constexpr float TutorialHesitationSeconds = 2.5f;

void AddTutorialTriggers(Gameplay& gameplay);

}
