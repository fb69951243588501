#pragma once
// The fixed numbering of the program's reflected types.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// How many types the numbering lists.
u32 MetaTypeOrderCount();
// The id of the type of that name, or -1 for a type the numbering does not list.
i32 MetaTypeOrderIndex(const char* typeName);

}
