#include "Physics/ColliderType.h"

#include "Meta/MetaData.h"
#include "Shared/Bitset.h"
#include "Shared/ImplementEnum.h"

#include <iterator>

namespace Orlavane {

namespace {

const char* const ColliderTypeNames[] = {"c_invalid", "c_sphere", "c_plane", "c_aabb", "c_box", "c_ray"};
const char* const CollisionLayerNames[] = {"c_static", "c_dynamic", "c_insert", "c_layers", "c_here", "c_later"};

void RegisterColliderTypeMeta(MetaData* meta)
{
    RegisterEnumMeta(meta, ColliderTypeNames, std::size(ColliderTypeNames));
}

void RegisterCollisionLayerMeta(MetaData* meta)
{
    RegisterBitsetMeta(meta, CollisionLayerNames, std::size(CollisionLayerNames));
}

}

LF_META_DEFINE_POD(ColliderType, "ColliderType", RegisterColliderTypeMeta)
LF_META_DEFINE_POD(CollisionLayer, "CollisionLayer", RegisterCollisionLayerMeta)

}
