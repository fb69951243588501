#include "Shared/Bitset.h"
#include "Shared/ImplementEnum.h"

#include "Containers/StringBuilder.h"
#include "Meta/MetaClass.h"

#include "../Meta/MetaTestSupport.h"

#include <string>

namespace Orlavane {

enum class TestWindowFormat : u8 { fullscreen, windowed, windowedFullscreen };
// A valued name restarts the count.
enum class TestKey : u8 { none, first = 10, second };

struct TestLayers {
    u16 bits = 0;
};

LF_META_DECLARE(TestWindowFormat)
LF_META_DECLARE(TestKey)
LF_META_DECLARE(TestLayers)

namespace {

const char* const WindowFormatNames[] = {"fullscreen", "windowed", "windowedFullscreen"};
const char* const KeyNames[] = {"none", "first = 10", "second"};
// "c_in" is a prefix of an earlier name and is still read as itself.
const char* const LayerNames[] = {"c_static", "c_dynamic", "c_insert", "c_in"};

void RegisterTestWindowFormat(MetaData* meta)
{
    RegisterEnumMeta(meta, WindowFormatNames, 3);
}

void RegisterTestKey(MetaData* meta)
{
    RegisterEnumMeta(meta, KeyNames, 3);
}

void RegisterTestLayers(MetaData* meta)
{
    RegisterBitsetMeta(meta, LayerNames, 4);
}

}

LF_META_DEFINE_POD(TestWindowFormat, "TestWindowFormat", RegisterTestWindowFormat)
LF_META_DEFINE_POD(TestKey, "TestKey", RegisterTestKey)
LF_META_DEFINE_POD(TestLayers, "TestLayers", RegisterTestLayers)

}

using namespace Orlavane;

namespace {

using EnumBitsetTest = MetaTest;

template <typename T>
std::string Write(T value)
{
    StringBuilder builder;
    builder.Grow(32);
    GetMetaData<T>()->ToString(&value, builder);
    return builder.CStr();
}

template <typename T>
std::string Read(T& value, const char* text)
{
    StringRange cursor(text);
    GetMetaData<T>()->FromString(&value, cursor);
    return std::string(cursor.View());
}

}

TEST_F(EnumBitsetTest, EnumNames)
{
    EXPECT_EQ(Write(TestWindowFormat::windowedFullscreen), "\"windowedFullscreen\"");
    EXPECT_EQ(Write(TestKey::second), "\"second\"");
    EXPECT_EQ(m_errors.Count(), 0u);

    TestWindowFormat format = TestWindowFormat::fullscreen;
    Read(format, "windowed");
    EXPECT_EQ(format, TestWindowFormat::windowed);
    EXPECT_EQ(Read(format, "\"windowedFullscreen\", next"), ", next");
    EXPECT_EQ(format, TestWindowFormat::windowedFullscreen);
    TestKey key = TestKey::none;
    Read(key, "first");
    EXPECT_EQ(key, TestKey::first);

    Read(format, "\"Windowed\"");
    EXPECT_EQ(format, TestWindowFormat::windowedFullscreen);
    EXPECT_EQ(m_errors.Count("Enum 'TestWindowFormat' did not contain value 'Windowed'"), 1u);
    EXPECT_EQ(Write(static_cast<TestWindowFormat>(7)), "");
    EXPECT_EQ(m_errors.Count("Could not find enum name corresponding to value 7"), 1u);
}

TEST_F(EnumBitsetTest, BitsetNames)
{
    EXPECT_EQ(Write(TestLayers{0}), "\"\"");
    EXPECT_EQ(Write(TestLayers{1 | 4}), "\"c_static | c_insert\"");
    struct Case {
        const char* text;
        u16 bits;
        const char* rest;
        const char* report;
    };
    const Case cases[] = {
        {"\"\"", 0, "", ""},
        {"\"c_dynamic|c_static\"", 3, "", ""},
        {"\" c_static  |  c_insert \" , x", 5, ", x", ""},
        {"\"c_in\"", 8, "", ""},
        {"c_static\"", 1, "", "Expected opening quatations for bitset!"},
        {"\"c_static | c_other\" tail", 1, "tail", "Unexpected values for bitset \"c_other\""},
        {"\"c_static", 1, "", "Unexpected values for bitset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_errors.Clear();
        TestLayers layers{0xFFFF};
        EXPECT_EQ(Read(layers, c.text), c.rest);
        EXPECT_EQ(layers.bits, c.bits);
        if (*c.report)
            EXPECT_EQ(m_errors.Count(c.report), 1u) << (m_errors.Count() ? m_errors.Errors()[0] : "");
        else
            EXPECT_EQ(m_errors.Count(), 0u) << m_errors.Errors()[0];
    }
}
