#include "Containers/StringBuilder.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Object.h"
#include "Meta/Serializer.h"

#include "../Serialization/TestRecords.h"
#include "MetaTestSupport.h"

#include <string>
#include <vector>

namespace Orlavane {

// Field names with a prefix, a one-letter name, and a type that has only a constant.
struct Prefixed {
    int m_count = 1;
    int x_y = 2;
    int m = 3;
};

struct OnlyConstants {
    int hidden = 5;
};

// An object written and read through its most-derived type.
class Described : public Object {
public:
    LF_OBJECT(Described)
    int m_level = 0;
    TestPair m_pair;
};

LF_META_DECLARE(Prefixed)
LF_META_DECLARE(OnlyConstants)
LF_META_DECLARE(Described)

namespace {

void RegisterPrefixed(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, Prefixed, m_count, 0);
    LF_META_ADD_MEMBER(metaClass, Prefixed, x_y, 0);
    LF_META_ADD_MEMBER(metaClass, Prefixed, m, 0);
    meta->Set(metaClass);
}

void RegisterOnlyConstants(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    metaClass->AddConstant(String::FromLiteral("Five"), Variant::Of(5));
    meta->Set(metaClass);
}

void RegisterDescribed(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Described>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, Described, m_level, 0);
    LF_META_ADD_MEMBER(metaClass, Described, m_pair, 0);
    meta->Set(metaClass);
}

}

LF_META_DEFINE_POD(Prefixed, "Prefixed", RegisterPrefixed)
LF_META_DEFINE_POD(OnlyConstants, "OnlyConstants", RegisterOnlyConstants)
LF_META_DEFINE(Described, "Described", RegisterDescribed)

}

using namespace Orlavane;

namespace {

using SerializeTest = MetaTest;

// Logs the walk's calls; answers as configured.
class RecordingSerializer final : public Serializer {
public:
    RecordingSerializer(bool writing, bool acceptSize) : Serializer(true, writing), m_acceptSize(acceptSize) {}

    bool BeginMember(StringRange name) override
    {
        m_calls.push_back("begin " + std::string(name.View()));
        return m_acceptBegin;
    }
    bool SerializeValue(StringRange name, const RefVariant&) override
    {
        m_calls.push_back("value " + std::string(name.View()));
        return StringRange::Equals(name, StringRange("!size")) ? m_acceptSize : m_acceptValues;
    }
    void EndMember() override { m_calls.push_back("end"); }

    bool m_acceptSize;
    bool m_acceptBegin = true;
    bool m_acceptValues = true;
    std::vector<std::string> m_calls;
};

using Calls = std::vector<std::string>;

}

TEST_F(SerializeTest, MemberNamesDropAPrefixBeforeAnUnderscore)
{
    Prefixed value;
    RecordingSerializer writer(true, true);
    GetMetaData<Prefixed>()->Serialize(writer, &value, StringRange("m_root"));
    EXPECT_EQ(writer.m_calls, (Calls{"begin root", "value count", "value y", "value m", "end"}));
}

TEST_F(SerializeTest, TypesWithoutFieldsOrProperties)
{
    // Only constants: not walked; without a text form it is an empty member and reads as absent.
    OnlyConstants value;
    RecordingSerializer writer(true, true);
    EXPECT_FALSE(GetMetaData<OnlyConstants>()->Serialize(writer, &value, StringRange("c")));
    EXPECT_EQ(writer.m_calls, (Calls{"begin c", "end"}));
    RecordingSerializer reader(false, true);
    EXPECT_FALSE(GetMetaData<OnlyConstants>()->Serialize(reader, &value, StringRange("c")));
    EXPECT_EQ(value.hidden, 5);

    // A reader that does not have the member is not left one level up.
    RecordingSerializer absent(false, true);
    absent.m_acceptBegin = false;
    EXPECT_FALSE(GetMetaData<OnlyConstants>()->Serialize(absent, &value, StringRange("c")));
    EXPECT_EQ(absent.m_calls, (Calls{"begin c"}));

    // A leaf with a text form is one value.
    int number = 4;
    RecordingSerializer leaf(true, true);
    EXPECT_TRUE(GetMetaData<int>()->Serialize(leaf, &number, StringRange("n")));
    EXPECT_EQ(leaf.m_calls, (Calls{"value n"}));
}

TEST_F(SerializeTest, ArraysFollowTheFormatsCount)
{
    TestPairArray pairs;
    pairs.PushBack({1, 2});
    pairs.PushBack({3, 4});
    // A format that refuses the count gets no elements; the member is still begun and ended.
    RecordingSerializer refusing(true, false);
    GetMetaData<TestPairArray>()->Serialize(refusing, &pairs, StringRange("list"));
    EXPECT_EQ(refusing.m_calls, (Calls{"begin list", "value !size", "end"}));

    RecordingSerializer accepting(true, true);
    GetMetaData<TestPairArray>()->Serialize(accepting, &pairs, StringRange("list"));
    EXPECT_EQ(accepting.m_calls.size(), 3u + 2 * 4);

    // A reader without counts appends elements until "!next" answers false.
    struct Appending final : Serializer {
        Appending() : Serializer(true, false) {}
        bool BeginMember(StringRange) override { return true; }
        bool SerializeValue(StringRange name, const RefVariant& value) override
        {
            if (!StringRange::Equals(name, StringRange("!next")) || m_left == 0)
                return false;
            --m_left;
            value.As<TestPair>()->a = 10 + m_left;
            return true;
        }
        void EndMember() override {}
        int m_left = 2;
    } appending;
    GetMetaData<TestPairArray>()->Serialize(appending, &pairs, StringRange("list"));
    ASSERT_EQ(pairs.Size(), 4u);
    EXPECT_EQ(pairs[2], (TestPair{11, 0}));
    EXPECT_EQ(pairs[3], (TestPair{10, 0}));
}

TEST_F(SerializeTest, TextConversionOfAnyValue)
{
    StringBuilder text;
    int number = -12;
    GetMetaData<int>()->ToString(&number, text);
    TestPair pair{1, 2};
    text.Append(' ');
    GetMetaData<TestPair>()->ToString(&pair, text);
    EXPECT_STREQ(text.CStr(), "-12 ( 1, 2 )");

    StringRange cursor("( 5, 6 ) rest");
    TestPair back;
    GetMetaData<TestPair>()->FromString(&back, cursor);
    EXPECT_EQ(back, (TestPair{5, 6}));
    EXPECT_EQ(cursor.View(), " rest");
}

TEST_F(SerializeTest, ObjectsWriteAndReadThroughTheirMostDerivedType)
{
    Described described;
    described.m_level = 3;
    described.m_pair = {4, 5};
    Object& object = described;
    StringBuilder text;
    object.Serialize(text);
    EXPECT_STREQ(text.CStr(), "( 3, ( 4, 5 ) )");

    Described back;
    StringRange cursor("( 7, ( 8, 9 ) ), next");
    static_cast<Object&>(back).Deserialize(cursor);
    EXPECT_EQ(back.m_level, 7);
    EXPECT_EQ(back.m_pair, (TestPair{8, 9}));
    EXPECT_EQ(cursor.View(), ", next");

    object.SpecialSerialize();
    EXPECT_EQ(m_errors.Count("This object has not implemented a special serialize!"), 1u);
}
