#pragma once
// The trigger functions that put text on the HUD, take it away, show it later or while the player
// lingers near an object. Text is given in the trigger text or named by a hint tag. They send
// "DisplayHUDMessage" and "HideHUDMessage" to the triggering object's space.
#include "Containers/Range.h"
#include "GameObject/GameObjectHandle.h"

namespace Orlavane {

class Gameplay;

// How long a message shows by default, and "for ever".
inline constexpr float MessageSeconds = 5.0f;
inline constexpr float MessageForeverSeconds = 9999999.0f;

// The HTML of a tutorial hint; empty for an unknown tag.
StringRange GetHintText(StringRange tag);
void DisplayMessageTimed(StringRange text, float seconds, GameObjectHandle handle);
void HideMessage(GameObjectHandle handle);

void AddMessageTriggers(Gameplay& gameplay);

}
