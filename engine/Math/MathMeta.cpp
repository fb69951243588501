// The reflection of the math value types: plain data with their fields listed, written and read
// as one value, and the vector arithmetic that data-driven code calls by name.
#include "Math/IVector2.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/RGBA.h"
#include "Math/Vector.h"
#include "Meta/MetaClass.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Meta/Special/MetaSpecialProperty.h"
#include "Meta/Variants/VariantFunction.h"

#include <type_traits>

namespace Orlavane {

namespace {

// The two operands of a vector function, from slots 0 and 1; null (after the report) when the
// second is missing or either is not of the expected type.
template <typename Second>
bool Operands(RefVariant** args, const Vector*& first, Second*& second)
{
    if (!args[0] || !args[1]) {
        VariantBinding::ReportMissingArguments(1);
        return false;
    }
    first = args[0]->As<Vector>();
    if constexpr (std::is_same_v<Second, RefVariant>) {
        second = args[1];
    } else {
        second = args[1]->As<Second>();
    }
    return first && second;
}

void VectorAdd(Variant& result, RefVariant** args)
{
    const Vector* a;
    const Vector* b;
    if (Operands(args, a, b)) {
        result.Set(*a + *b);
    }
}

void VectorSubtract(Variant& result, RefVariant** args)
{
    const Vector* a;
    const Vector* b;
    if (Operands(args, a, b)) {
        result.Set(*a - *b);
    }
}

void VectorMultiply(Variant& result, RefVariant** args)
{
    const Vector* v;
    RefVariant* number;
    if (Operands(args, v, number)) {
        result.Set(*v * static_cast<float>(number->ToNumber()));
    }
}

void VectorDivide(Variant& result, RefVariant** args)
{
    const Vector* v;
    RefVariant* number;
    if (Operands(args, v, number)) {
        result.Set(*v / static_cast<float>(number->ToNumber()));
    }
}

void VectorCompare(Variant& result, RefVariant** args)
{
    const Vector* a;
    const Vector* b;
    if (Operands(args, a, b)) {
        result.Set(*a == *b);
    }
}

MetaClass* FourFloats(MetaData* meta, u32 x, u32 y, u32 z, u32 w)
{
    MetaClass* metaClass = new MetaClass;
    MetaData* type = GetMetaData<float>();
    metaClass->AddMember(String::FromLiteral("x"), type, x, 0);
    metaClass->AddMember(String::FromLiteral("y"), type, y, 0);
    metaClass->AddMember(String::FromLiteral("z"), type, z, 0);
    metaClass->AddMember(String::FromLiteral("w"), type, w, 0);
    meta->Set(metaClass);
    return metaClass;
}

void RegisterIVector2(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, IVector2, x, 0);
    LF_META_ADD_MEMBER(metaClass, IVector2, y, 0);
    meta->Set(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<IVector2>);
}

void RegisterVector(MetaData* meta)
{
    MetaClass* metaClass = FourFloats(
        meta, LF_OFFSET_OF(Vector, x), LF_OFFSET_OF(Vector, y), LF_OFFSET_OF(Vector, z), LF_OFFSET_OF(Vector, w));
    metaClass->AddStaticFunction(String::FromLiteral("_add"), VariantFunction(&VectorAdd));
    metaClass->AddStaticFunction(String::FromLiteral("_sub"), VariantFunction(&VectorSubtract));
    metaClass->AddStaticFunction(String::FromLiteral("_mul"), VariantFunction(&VectorMultiply));
    metaClass->AddStaticFunction(String::FromLiteral("_div"), VariantFunction(&VectorDivide));
    metaClass->AddStaticFunction(String::FromLiteral("_cmp"), VariantFunction(&VectorCompare));
    meta->Set(new DerivedMetaPrimitiveSerialize<Vector>);
    meta->Set(new MetaSpecialProperty);
}

void RegisterQuaternion(MetaData* meta)
{
    FourFloats(meta, LF_OFFSET_OF(Quaternion, x), LF_OFFSET_OF(Quaternion, y), LF_OFFSET_OF(Quaternion, z),
        LF_OFFSET_OF(Quaternion, w));
    meta->Set(new DerivedMetaPrimitiveSerialize<Quaternion>);
    meta->Set(new MetaSpecialProperty);
}

void RegisterMatrix(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, Matrix, m_0, 0);
    LF_META_ADD_MEMBER(metaClass, Matrix, m_1, 0);
    LF_META_ADD_MEMBER(metaClass, Matrix, m_2, 0);
    LF_META_ADD_MEMBER(metaClass, Matrix, m_3, 0);
    meta->Set(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<Matrix>);
    meta->Set(new MetaSpecialProperty);
}

// Listed alpha first, though alpha is the highest byte.
void RegisterRGBA(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, RGBA, a, 0);
    LF_META_ADD_MEMBER(metaClass, RGBA, r, 0);
    LF_META_ADD_MEMBER(metaClass, RGBA, g, 0);
    LF_META_ADD_MEMBER(metaClass, RGBA, b, 0);
    meta->Set(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<RGBA>);
    meta->Set(new MetaSpecialProperty);
}

}

LF_META_DEFINE_POD(IVector2, "IVector2", RegisterIVector2)
LF_META_DEFINE_POD(Vector, "Vector", RegisterVector)
LF_META_DEFINE_POD(Matrix, "Matrix", RegisterMatrix)
LF_META_DEFINE_POD(RGBA, "RGBA", RegisterRGBA)
LF_META_DEFINE_POD(Quaternion, "Quaternion", RegisterQuaternion)

}
