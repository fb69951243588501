#pragma once
// The small trigger functions of level data: they move or aim objects, open doors and play
// timelines, delete objects, post sounds, print for debugging, or do nothing.
namespace Orlavane {

class Gameplay;

void AddObjectTriggers(Gameplay& gameplay);

}
