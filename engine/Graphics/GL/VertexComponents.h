#pragma once
// The packed member types of vertex formats. Each is plain data, tightly packed, and its type
// decides the format of the vertex element a member of it becomes. The reflected members of the
// half and normalised types expose the stored 16-bit patterns, not the values they stand for.
#include "Graphics/GL/HalfFloat.h"
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

struct Half2 {
    u16 x = 0;
    u16 y = 0;

    static Half2 From(float x, float y) { return {FloatToHalf(x), FloatToHalf(y)}; }
};

struct Half4 {
    u16 x = 0;
    u16 y = 0;
    u16 z = 0;
    u16 w = 0;

    static Half4 From(float x, float y, float z, float w)
    {
        return {FloatToHalf(x), FloatToHalf(y), FloatToHalf(z), FloatToHalf(w)};
    }
};

struct Short2N {
    i16 x = 0;
    i16 y = 0;
};

struct Short4N {
    i16 x = 0;
    i16 y = 0;
    i16 z = 0;
    i16 w = 0;
};

struct UShort2N {
    u16 x = 0;
    u16 y = 0;
};

struct NoAlignVector2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct NoAlignVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct NoAlignVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

static_assert(sizeof(Half2) == 4 && sizeof(Half4) == 8 && sizeof(Short2N) == 4 && sizeof(Short4N) == 8
    && sizeof(UShort2N) == 4 && sizeof(NoAlignVector2) == 8 && sizeof(NoAlignVector3) == 12
    && sizeof(NoAlignVector4) == 16);

LF_META_DECLARE(Half2)
LF_META_DECLARE(Half4)
LF_META_DECLARE(Short2N)
LF_META_DECLARE(Short4N)
LF_META_DECLARE(UShort2N)
LF_META_DECLARE(NoAlignVector2)
LF_META_DECLARE(NoAlignVector3)
LF_META_DECLARE(NoAlignVector4)

}
