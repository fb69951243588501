// The reflection of the math value types: plain data with their fields listed, written and read
// as one value, and the vector arithmetic that data-driven code calls by name.
#include "Math/IVector2.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/RGBA.h"
#include "Math/Vector.h"
#include "Meta/MetaClassBuilder.h"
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

template <typename T>
void FourFloats(MetaClassBuilder<T>& metaClass)
{
    LF_META_MEMBER(metaClass, x, 0);
    LF_META_MEMBER(metaClass, y, 0);
    LF_META_MEMBER(metaClass, z, 0);
    LF_META_MEMBER(metaClass, w, 0);
}

void RegisterIVector2(MetaData* meta)
{
    MetaClassBuilder<IVector2> metaClass(meta);
    LF_META_MEMBER(metaClass, x, 0);
    LF_META_MEMBER(metaClass, y, 0);
    meta->Set(new DerivedMetaPrimitiveSerialize<IVector2>);
}

void RegisterVector(MetaData* meta)
{
    MetaClassBuilder<Vector> metaClass(meta);
    FourFloats(metaClass);
    metaClass.StaticFunction("_add", VariantFunction(&VectorAdd));
    metaClass.StaticFunction("_sub", VariantFunction(&VectorSubtract));
    metaClass.StaticFunction("_mul", VariantFunction(&VectorMultiply));
    metaClass.StaticFunction("_div", VariantFunction(&VectorDivide));
    metaClass.StaticFunction("_cmp", VariantFunction(&VectorCompare));
    meta->Set(new DerivedMetaPrimitiveSerialize<Vector>);
    meta->Set(new MetaSpecialProperty);
}

void RegisterQuaternion(MetaData* meta)
{
    MetaClassBuilder<Quaternion> metaClass(meta);
    FourFloats(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<Quaternion>);
    meta->Set(new MetaSpecialProperty);
}

void RegisterMatrix(MetaData* meta)
{
    MetaClassBuilder<Matrix> metaClass(meta);
    LF_META_MEMBER(metaClass, m_0, 0);
    LF_META_MEMBER(metaClass, m_1, 0);
    LF_META_MEMBER(metaClass, m_2, 0);
    LF_META_MEMBER(metaClass, m_3, 0);
    meta->Set(new DerivedMetaPrimitiveSerialize<Matrix>);
    meta->Set(new MetaSpecialProperty);
}

// Listed alpha first, though alpha is the highest byte.
void RegisterRGBA(MetaData* meta)
{
    MetaClassBuilder<RGBA> metaClass(meta);
    LF_META_MEMBER(metaClass, a, 0);
    LF_META_MEMBER(metaClass, r, 0);
    LF_META_MEMBER(metaClass, g, 0);
    LF_META_MEMBER(metaClass, b, 0);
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
