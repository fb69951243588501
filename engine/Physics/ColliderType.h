#pragma once
// The shapes the collision table knows. Only sphere, aabb and box have collider classes; the
// others exist as table positions that no test handles.
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

enum class ColliderType : u8 { c_invalid, c_sphere, c_plane, c_aabb, c_box, c_ray };

// Named layers that data may mention; nothing in physics reads them.
enum class CollisionLayer : u16 {};

LF_META_DECLARE(ColliderType)
LF_META_DECLARE(CollisionLayer)

}
