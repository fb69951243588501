#include "TestRecords.h"

#include "Meta/Components/HashMapMeta.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterTestPair(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, TestPair, a, 0);
    LF_META_ADD_MEMBER(metaClass, TestPair, b, 0);
    meta->Set(metaClass);
}

void RegisterTestPoint(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, TestPoint, x, 0);
    LF_META_ADD_MEMBER(metaClass, TestPoint, y, 0);
    meta->Set(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<TestPoint>);
}

void RegisterTestNested(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, TestNested, first, 0);
    LF_META_ADD_MEMBER(metaClass, TestNested, second, 0);
    meta->Set(metaClass);
}

void RegisterTestEmpty(MetaData*)
{
}

void RegisterTestBag(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<TestBag>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, TestBag, m_a, 0);
    LF_META_ADD_MEMBER(metaClass, TestBag, m_b, 0);
    LF_META_ADD_MEMBER(metaClass, TestBag, m_c, 0);
    meta->Set(metaClass);
}

void RegisterTestSample(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<TestSample>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, TestSample, m_count, 0);
    LF_META_ADD_MEMBER(metaClass, TestSample, m_scale, 0);
    LF_META_ADD_MEMBER(metaClass, TestSample, m_name, 0);
    LF_META_ADD_MEMBER(metaClass, TestSample, m_pair, 0);
    LF_META_ADD_MEMBER(metaClass, TestSample, m_point, 0);
    LF_META_ADD_MEMBER(metaClass, TestSample, m_pairs, 0);
    LF_META_ADD_MEMBER(metaClass, TestSample, m_map, 0);
    metaClass->AddGetSet(String::FromLiteral("Width"), GetMetaData<float>(), 0,
        VariantFunction::FromMethod<&TestSample::GetWidth>(), VariantFunction::FromMethod<&TestSample::SetWidth>());
    meta->Set(metaClass);
}

}

LF_META_DEFINE_POD(TestPair, "TestPair", RegisterTestPair)
LF_META_DEFINE_POD(TestPoint, "TestPoint", RegisterTestPoint)
LF_META_DEFINE_POD(TestNested, "TestNested", RegisterTestNested)
LF_META_DEFINE_POD(TestEmpty, "TestEmpty", RegisterTestEmpty)
LF_META_DEFINE(TestPairArray, "Array<TestPair>", RegisterArrayMeta<TestPair>)
LF_META_DEFINE(TestPairMap, "TestPairMap", (RegisterHashMapMeta<String, TestPair>))
LF_META_DEFINE(TestSample, "TestSample", RegisterTestSample)
LF_META_DEFINE(TestBag, "TestBag", RegisterTestBag)

}
