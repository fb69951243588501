// The reflection of the vertex component types: plain data with their fields listed by name.
#include "Graphics/GL/VertexComponents.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

// Fields of one type, named x, y, z, w in order, at consecutive offsets of the field's size.
void Fields(MetaData* meta, MetaData* fieldType, u32 count)
{
    static constexpr const char* names[] = {"x", "y", "z", "w"};
    MetaClassBuilder<> metaClass(meta);
    for (u32 i = 0; i < count; ++i)
        metaClass.Member(names[i], fieldType, i * fieldType->Size(), 0);
}

// Half4 shares Half2's registration: only its first two patterns are listed.
void RegisterTwoSigned(MetaData* meta)
{
    Fields(meta, GetMetaData<i16>(), 2);
}
void RegisterFourSigned(MetaData* meta)
{
    Fields(meta, GetMetaData<i16>(), 4);
}
void RegisterTwoUnsigned(MetaData* meta)
{
    Fields(meta, GetMetaData<u16>(), 2);
}
void RegisterTwoFloats(MetaData* meta)
{
    Fields(meta, GetMetaData<float>(), 2);
}
void RegisterThreeFloats(MetaData* meta)
{
    Fields(meta, GetMetaData<float>(), 3);
}
void RegisterFourFloats(MetaData* meta)
{
    Fields(meta, GetMetaData<float>(), 4);
}

}

LF_META_DEFINE_POD(Half2, "Half2", RegisterTwoSigned)
LF_META_DEFINE_POD(Half4, "Half4", RegisterTwoSigned)
LF_META_DEFINE_POD(Short2N, "Short2N", RegisterTwoSigned)
LF_META_DEFINE_POD(Short4N, "Short4N", RegisterFourSigned)
LF_META_DEFINE_POD(UShort2N, "UShort2N", RegisterTwoUnsigned)
LF_META_DEFINE_POD(NoAlignVector2, "NoAlignVector2", RegisterTwoFloats)
LF_META_DEFINE_POD(NoAlignVector3, "NoAlignVector3", RegisterThreeFloats)
LF_META_DEFINE_POD(NoAlignVector4, "NoAlignVector4", RegisterFourFloats)

}
