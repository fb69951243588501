// The registrations of the primitive types: the numbers, bool and void.
#include "Meta/Components/DerivedMetaNumber.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Primitives/ToString.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Meta/Special/DerivedMetaSpecialStringize.h"
#include "Meta/Special/MetaSpecialProperty.h"

namespace Orlavane {

namespace {

template <typename T>
void RegisterNumberMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNumber<T>);
    meta->Set(new DerivedMetaPrimitiveSerialize<T>);
    meta->Set(new DerivedMetaSpecialStringize<T>);
    meta->Set(new MetaSpecialProperty);
}

void RegisterBoolMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaPrimitiveSerialize<bool>);
    meta->Set(new DerivedMetaSpecialStringize<bool>);
    meta->Set(new MetaSpecialProperty);
}

void RegisterVoidMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<void>);
}

}

LF_META_DEFINE_POD(i8, "i8", RegisterNumberMeta<i8>)
LF_META_DEFINE_POD(i16, "i16", RegisterNumberMeta<i16>)
LF_META_DEFINE_POD(i32, "int", RegisterNumberMeta<i32>)
LF_META_DEFINE_POD(i64, "i64", RegisterNumberMeta<i64>)
LF_META_DEFINE_POD(u8, "u8", RegisterNumberMeta<u8>)
LF_META_DEFINE_POD(u16, "u16", RegisterNumberMeta<u16>)
LF_META_DEFINE_POD(u32, "uint", RegisterNumberMeta<u32>)
LF_META_DEFINE_POD(u64, "u64", RegisterNumberMeta<u64>)
LF_META_DEFINE_POD(float, "float", RegisterNumberMeta<float>)
LF_META_DEFINE_POD(double, "double", RegisterNumberMeta<double>)
LF_META_DEFINE_POD(bool, "bool", RegisterBoolMeta)
LF_META_RECORD_(void, 0, false, "void", RegisterVoidMeta, nullptr)

}
