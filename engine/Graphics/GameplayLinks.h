#pragma once
// What the renderer reads and writes of the game-play components it draws: the physics bits of
// projected and rotating objects, the avatar's sprite offset and the surface it stands on, and the
// played level's colour map. Kept in one place, since the game-play layer sits above the renderer.
#include "Containers/Range.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class GameObject;
class Projected;
class String;

// The object's Projected component, or null (without a report).
Projected* FindProjected(const GameObject* object);
u16 GetProjectedBits(const Projected& projected);
void SetProjectedBits(Projected& projected, u16 bits);
const String& GetProjectedMeshFile(const Projected& projected);
// The bits an object writes into the physics image: 0 without Projected, else its m_id with the
// moving bit added while a RotatingComponent turns it.
u32 PhysicsBitsOf(const GameObject* object);
// The vertical sprite offset of the object's ProjectedPlayer; 0 without one.
float SpriteOffsetOf(const GameObject* object);
// The object "ProjectedPlayer" stands on; null when there is none.
GameObject* AvatarSurface();
// The colour map of the level "MainSpace" plays; empty when none is named.
StringRange PlayedColorMap();
// Whether the avatar could not be placed on the view this frame, as space's game flow says.
bool AvatarCannotProject(const GameObject* space);

}
