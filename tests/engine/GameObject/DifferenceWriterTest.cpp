#include "../Meta/MetaTestSupport.h"
#include "../Serialization/TestRecords.h"

#include "Containers/StringBuilder.h"
#include "GameObject/DifferenceWriter.h"
#include "Math/Vector.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include <functional>
#include <string>

namespace Orlavane {

// A component-like record: a number, a leaf vector, a walked record, an array, and two properties.
struct DiffRecord {
    int m_count = 0;
    Vector m_offset{0, 0, 0, 1};
    TestPair m_inner;
    StringArray m_tags;

    Vector GetPlace() const { return m_place; }
    void SetPlace(Vector place) { m_place = place; }
    TestPair GetPair() const { return m_pair; }
    void SetPair(TestPair pair) { m_pair = pair; }

    Vector m_place{0, 0, 0, 1};
    TestPair m_pair;
};

LF_META_DECLARE(DiffRecord)

namespace {

void RegisterDiffRecord(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<DiffRecord>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, DiffRecord, m_count, 0);
    LF_META_ADD_MEMBER(metaClass, DiffRecord, m_offset, 0);
    LF_META_ADD_MEMBER(metaClass, DiffRecord, m_inner, 0);
    LF_META_ADD_MEMBER(metaClass, DiffRecord, m_tags, 0);
    metaClass->AddGetSet(String::FromLiteral("Place"), GetMetaData<Vector>(), 0,
        VariantFunction::FromMethod<&DiffRecord::GetPlace>(), VariantFunction::FromMethod<&DiffRecord::SetPlace>());
    metaClass->AddGetSet(String::FromLiteral("Pair"), GetMetaData<TestPair>(), 0,
        VariantFunction::FromMethod<&DiffRecord::GetPair>(), VariantFunction::FromMethod<&DiffRecord::SetPair>());
    meta->Set(metaClass);
}

}

LF_META_DEFINE(DiffRecord, "DiffRecord", RegisterDiffRecord)

namespace {

using DifferenceWriterTest = MetaTest;

std::string Text(MetaData* type, const void* value)
{
    StringBuilder builder;
    type->ToString(value, builder);
    return std::string(builder.Range().View());
}

struct DiffCase {
    const char* what;
    std::function<void(DiffRecord&)> change;
    const char* written;
};

TEST_F(DifferenceWriterTest, WritesOnlyWhatDiffersAndReadsBackToTheValue)
{
    MetaData* type = GetMetaData<DiffRecord>();
    const DiffCase cases[] = {
        {"nothing differs", [](DiffRecord&) {}, ""},
        {"a number", [](DiffRecord& r) { r.m_count = 7; }, "\nrec = {\n  count = 7, \n}, "},
        // A leaf vector is written whole, not as its x alone.
        {"x of a leaf vector", [](DiffRecord& r) { r.m_offset.x = 5; }, "\nrec = {\n  offset = ( 5, 0, 0, 1 ), \n}, "},
        // A walked record keeps only its differing member, at every depth.
        {"one member of a nested record", [](DiffRecord& r) { r.m_inner.b = 3; },
            "\nrec = {\n  inner = {\n    b = 3, \n  }, \n}, "},
        {"an array", [](DiffRecord& r) { r.m_tags.PushBack(String::FromLiteral("t")); },
            "\nrec = {\n  tags = [\n    \"t\", \n  ], \n}, "},
        {"x of a vector property", [](DiffRecord& r) { r.m_place.x = 2; },
            "\nrec = {\n  place = ( 2, 0, 0, 1 ), \n}, "},
        // A property is set from a fresh value when read, so all of it is written.
        {"one member of a record property", [](DiffRecord& r) { r.m_pair.a = 4; },
            "\nrec = {\n  pair = {\n    a = 4, \n    b = 9, \n  }, \n}, "},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.what);
        DiffRecord reference;
        reference.m_pair.b = 9;
        DiffRecord value = reference;
        c.change(value);

        JSONOutput output;
        bool written = DifferenceWriter(output).Write(type, &value, &reference, StringRange("rec"));
        EXPECT_EQ(written, *c.written != '\0');
        EXPECT_EQ(std::string(output.Text().View()), c.written);
        if (!written)
            continue;

        DiffRecord read = reference;
        JSONInput input(output.Text());
        EXPECT_TRUE(type->Serialize(input, &read, StringRange("rec")));
        EXPECT_EQ(Text(type, &read), Text(type, &value));
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(DifferenceWriterTest, DecidesPerValueAndLeavesTheTypeRecordsAlone)
{
    // Two values in one output, each differing in another member of the same nested type.
    MetaData* type = GetMetaData<DiffRecord>();
    DiffRecord reference;
    DiffRecord first = reference;
    first.m_inner.a = 1;
    DiffRecord second = reference;
    second.m_inner.b = 2;

    JSONOutput output;
    DifferenceWriter writer(output);
    writer.Write(type, &first, &reference, StringRange("first"));
    writer.Write(type, &second, &reference, StringRange("second"));
    EXPECT_EQ(std::string(output.Text().View()),
        "\nfirst = {\n  inner = {\n    a = 1, \n  }, \n}, "
        "\nsecond = {\n  inner = {\n    b = 2, \n  }, \n}, ");

    for (MetaData* record : {type, GetMetaData<TestPair>()}) {
        const MetaClass* members = record->FindComponent<MetaClass>();
        for (const RawMember& member : members->m_rawMembers)
            EXPECT_TRUE(member.flags & MemberSerialized) << member.name.CStr();
        for (const GetSetMember& member : members->m_getSetMembers)
            EXPECT_TRUE(member.flags & MemberSerialized) << member.name.CStr();
    }
    // A whole write still has every member.
    EXPECT_EQ(Text(type, &first), "( 0, ( 0, 0, 0, 1 ), ( 1, 0 ), ( 0 ), ( 0, 0, 0, 1 ), ( 0, 0 ) )");
}

}

}
