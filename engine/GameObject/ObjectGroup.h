#pragma once
// A named group of a level's placed objects, by their positions in the level's object list.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class ObjectGroup {
public:
    String m_name;
    Array<u32> m_indices;
};

using ObjectGroupArray = Array<ObjectGroup>;
using IndexArray = Array<u32>;

LF_META_DECLARE(ObjectGroup)
LF_META_DECLARE(ObjectGroupArray)
LF_META_DECLARE(IndexArray)

}
