#pragma once
// The trigger functions that end a level or a stage of one: goals, exit portals, rides out on a
// rail, unlocks. Most play the goal sequence: the 2D world freezes, the goal spins half a turn
// while it shrinks into the avatar, the avatar may cheer and the space colour fade in, and then a
// follow-up runs.
#include "GameObject/GameObjectHandle.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

class Gameplay;

// The goal sequence of duration seconds on the goal (the triggering object's parent, else the
// object itself); end is called when it is over. A goal already in its sequence is left alone and
// end is not called.
void RunGoalSequence(float duration, bool fade, bool celebrate, GameObjectHandle handle, const VariantFunction& end);
// The goal sound, then the goal sequence with the avatar cheering; the next level after it.
void TriggerGoal(GameObjectHandle handle);

void AddGoalTriggers(Gameplay& gameplay);

}
