#include "../MetaTestSupport.h"

#include "Containers/StringBuilder.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Object.h"
#include "Meta/Variants/Variant.h"

#include <cstdint>
#include <cstring>

namespace Orlavane {

// Counts its live instances, so that every copy and destruction shows.
struct Tracked {
    static inline int s_live = 0;
    int value = 0;
    char padding[60] = {};

    Tracked() { ++s_live; }
    explicit Tracked(int v) : value(v) { ++s_live; }
    Tracked(const Tracked& other) : value(other.value) { ++s_live; }
    Tracked& operator=(const Tracked& other) = default;
    ~Tracked() { --s_live; }
};

// The same, small enough for the inline storage.
struct SmallTracked {
    static inline int s_live = 0;
    int value = 0;

    SmallTracked() { ++s_live; }
    explicit SmallTracked(int v) : value(v) { ++s_live; }
    SmallTracked(const SmallTracked& other) : value(other.value) { ++s_live; }
    SmallTracked& operator=(const SmallTracked& other) = default;
    ~SmallTracked() { --s_live; }
};

struct Wide {
    float values[16];
};
struct Pair {
    int a;
    int b;
};
struct Singleton {
    int value = 0;
};
struct Part {
    double weight = 0;
};
struct Whole : Pair, Part {
    int c = 0;
};

// A reflected object whose references may arrive typed as its base, Object.
class Widget : public Object {
public:
    LF_OBJECT(Widget)
    int m_size = 3;
};

LF_META_DECLARE(Tracked)
LF_META_DECLARE(Widget)
LF_META_DECLARE(SmallTracked)
LF_META_DECLARE(Wide)
LF_META_DECLARE(Pair)
LF_META_DECLARE(Singleton)
LF_META_DECLARE(Part)
LF_META_DECLARE(Whole)

namespace {

template <typename T>
void RegisterConstructed(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<T>);
}

void RegisterNoMembers(MetaData*)
{
}

void RegisterSingleton(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Singleton>);
    meta->SetTypeInfo(static_cast<u16>(MetaTypeInfo::immortal));
}

void RegisterWhole(MetaData* meta)
{
    CreateMetaInheritable<Whole, Pair>(meta);
    CreateMetaInheritable<Whole, Part>(meta);
}

void RegisterWidget(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Widget>);
    CreateMetaInheritable<Widget, Object>(meta);
}

}

LF_META_DEFINE(Tracked, "Tracked", RegisterConstructed<Tracked>)
LF_META_DEFINE(Widget, "Widget", RegisterWidget)
LF_META_DEFINE(SmallTracked, "SmallTracked", RegisterConstructed<SmallTracked>)
LF_META_DEFINE_POD(Wide, "Wide", RegisterNoMembers)
LF_META_DEFINE_POD(Pair, "Pair", RegisterNoMembers)
LF_META_DEFINE(Singleton, "Singleton", RegisterSingleton)
LF_META_DEFINE_POD(Part, "Part", RegisterNoMembers)
LF_META_DEFINE_POD(Whole, "Whole", RegisterWhole)

namespace {

using VariantTest = MetaTest;

bool IsInline(const Variant& variant)
{
    const unsigned char* data = static_cast<const unsigned char*>(variant.GetData());
    const unsigned char* self = reinterpret_cast<const unsigned char*>(&variant);
    return data >= self && data < self + sizeof(Variant);
}

TEST_F(VariantTest, SmallValuesLiveInsideLargeOnesOnTheHeapAndCopiesAreIndependent)
{
    EXPECT_EQ(alignof(Variant), 16u);
    Wide wide{};
    wide.values[15] = 7.0f;
    Pair pair{1, 2};
    Variant heap = Variant::Of(wide);
    Variant small = Variant::Of(pair);
    EXPECT_FALSE(IsInline(heap));
    EXPECT_TRUE(IsInline(small));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small.GetData()) % 16, 0u);

    Variant heapCopy = heap;
    Variant smallCopy(small);
    heapCopy.Get<Wide>()->values[15] = 8.0f;
    smallCopy.Get<Pair>()->a = 9;
    EXPECT_NE(heapCopy.GetData(), heap.GetData());
    EXPECT_EQ(heap.Get<Wide>()->values[15], 7.0f);
    EXPECT_EQ(small.Get<Pair>()->a, 1);
    EXPECT_EQ(heapCopy.Get<Wide>()->values[15], 8.0f);
}

// A copy of plain data held inline carries the value's bytes and zeros after them, whatever an
// earlier, wider value left in the source's storage.
TEST_F(VariantTest, CopiesOfInlinePlainValuesZeroTheStorageAfterTheValue)
{
    struct Case {
        Variant (*make)();
        std::size_t size;
    };
    const Case cases[] = {
        {[] { return Variant::Of(u8{0x5A}); }, 1},
        {[] { return Variant::Of(i32{-2}); }, 4},
        {[] {
             return Variant::Of(Pair{3, 4});
         },
            8},
        {[] { return Variant::Of(Part{0.5}); }, 8},
        {[] { return Variant::Of(StringRange("abc")); }, 16},
    };
    for (const Case& c : cases) {
        Variant source = c.make();
        unsigned char* storage = static_cast<unsigned char*>(source.GetData());
        unsigned char expected[16];
        std::memcpy(expected, storage, sizeof expected);
        std::memset(expected + c.size, 0, sizeof expected - c.size);
        // What a wider value would have left behind.
        std::memset(storage + c.size, 0xEE, 16 - c.size);
        Variant copy(source);
        ASSERT_EQ(copy.GetType(), source.GetType()) << c.size;
        EXPECT_EQ(std::memcmp(copy.GetData(), expected, sizeof expected), 0) << c.size;
        Variant assigned;
        assigned = source;
        EXPECT_EQ(std::memcmp(assigned.GetData(), expected, sizeof expected), 0) << c.size;
    }
    Variant empty;
    Variant emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.Empty());
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(VariantTest, FreshPlainValuesAreZeroAndAFreshStringRangeIsEmpty)
{
    MetaData* rangeType = GetMetaData<StringRange>();
    Variant fresh;
    fresh.SetType(rangeType);
    EXPECT_TRUE(fresh.Get<StringRange>()->Empty());
    EXPECT_EQ(fresh.Get<StringRange>()->Size(), 0u);
    StringBuilder text;
    text.Grow(8);
    rangeType->ToString(fresh.GetData(), text);
    EXPECT_STREQ(text.CStr(), "\"\"");

    // Nothing a previous value left in the storage shows through.
    Variant reused = Variant::Of(StringRange("abc"));
    reused.SetType(rangeType);
    EXPECT_TRUE(reused.Get<StringRange>()->Empty());
    Variant pair = Variant::Of(Pair{1, 2});
    pair.SetType(GetMetaData<Pair>());
    EXPECT_EQ(pair.Get<Pair>()->a, 0);
    EXPECT_EQ(pair.Get<Pair>()->b, 0);

    void* made = rangeType->New();
    EXPECT_TRUE(static_cast<StringRange*>(made)->Empty());
    rangeType->Delete(made);
    Variant wide;
    wide.SetType(GetMetaData<Wide>());
    for (float value : wide.Get<Wide>()->values)
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(VariantTest, NonPlainValuesAreConstructedCopiedAndDestroyedByTheirType)
{
    {
        Variant large = Variant::Of(Tracked(5));
        Variant inlined = Variant::Of(SmallTracked(6));
        EXPECT_EQ(Tracked::s_live, 1);
        EXPECT_EQ(SmallTracked::s_live, 1);
        Variant copies[] = {large, inlined};
        EXPECT_EQ(Tracked::s_live, 2);
        EXPECT_EQ(SmallTracked::s_live, 2);
        // Setting a live Variant destroys the value it held.
        copies[0].Set(Tracked(7));
        copies[1].Set(3);
        EXPECT_EQ(Tracked::s_live, 2);
        EXPECT_EQ(SmallTracked::s_live, 1);
        copies[1].Assign(large);
        EXPECT_EQ(Tracked::s_live, 3);
        EXPECT_EQ(copies[1].Get<Tracked>()->value, 5);
        Variant made;
        made.SetType(GetMetaData<Tracked>());
        EXPECT_EQ(Tracked::s_live, 4);
        made.Destroy();
        EXPECT_TRUE(made.Empty());
        EXPECT_EQ(Tracked::s_live, 3);
    }
    EXPECT_EQ(Tracked::s_live, 0);
    EXPECT_EQ(SmallTracked::s_live, 0);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(VariantTest, MovingHandsTheValueOverAndReportsAnUnalignedDestination)
{
    Variant source = Variant::Of(String::FromCString("moved"));
    Variant destination;
    Variant::Move(source, &destination);
    EXPECT_TRUE(source.Empty());
    EXPECT_STREQ(destination.Get<String>()->CStr(), "moved");
    EXPECT_EQ(m_errors.Count(), 0u);

    alignas(16) unsigned char storage[sizeof(Variant) + 16];
    Variant* unaligned = reinterpret_cast<Variant*>(storage + 8);
    Variant::Move(destination, unaligned);
    EXPECT_EQ(m_errors.Count("Variant is not aligned!"), 1u);
    EXPECT_TRUE(destination.Empty());
    destination.Destroy();
    // Bring the value back to aligned storage to destroy it.
    Variant back;
    std::memcpy(static_cast<void*>(&back), storage + 8, sizeof(Variant));
    EXPECT_STREQ(back.Get<String>()->CStr(), "moved");
    EXPECT_EQ(m_errors.Count(), 1u);
}

TEST_F(VariantTest, DestroyingAnImmortalValueReportsAndDestroysItAllTheSame)
{
    Variant variant;
    variant.SetType(GetMetaData<Singleton>());
    variant.Destroy();
    EXPECT_EQ(m_errors.Count("Should not be deleting immortal!"), 1u);
    EXPECT_TRUE(variant.Empty());
}

TEST_F(VariantTest, ConvertCopyConvertsNumbersBasesAndText)
{
    int three = 3;
    float number = -1.0f;
    RefVariant toNumber = RefVariant::Of(number);
    RefVariant::ConvertCopy(toNumber, RefVariant::Of(three));
    EXPECT_EQ(number, 3.0f);

    String text = String::FromCString("2.5");
    RefVariant::ConvertCopy(toNumber, RefVariant::Of(text));
    EXPECT_EQ(number, 2.5f);

    number = 0.125f;
    String written;
    RefVariant::ConvertCopy(RefVariant::Of(written), RefVariant::Of(number));
    EXPECT_STREQ(written.CStr(), "0.125");

    Whole whole;
    whole.a = 4;
    whole.b = 5;
    Pair pair{0, 0};
    RefVariant::ConvertCopy(RefVariant::Of(pair), RefVariant::Of(whole));
    EXPECT_EQ(pair.a, 4);
    EXPECT_EQ(pair.b, 5);
    EXPECT_EQ(m_errors.Count(), 0u);

    number = 1.0f;
    RefVariant::ConvertCopy(toNumber, RefVariant::Of(pair));
    EXPECT_EQ(number, 1.0f);
    EXPECT_EQ(
        m_errors.Count("Invalid conversion from 'Pair' to 'float', types must be equal, numbers, or derived"), 1u);
}

TEST_F(VariantTest, ConvertCopyOfEqualTypesAssignsOverTheLiveValue)
{
    {
        Tracked target(1);
        Tracked source(2);
        RefVariant::ConvertCopy(RefVariant::Of(target), RefVariant::Of(source));
        EXPECT_EQ(target.value, 2);
        EXPECT_EQ(Tracked::s_live, 2);
    }
    EXPECT_EQ(Tracked::s_live, 0);
    String target = String::FromCString("old");
    String source = String::FromCString("new");
    RefVariant::ConvertCopy(RefVariant::Of(target), RefVariant::Of(source));
    EXPECT_EQ(target.Node(), source.Node());
    EXPECT_EQ(source.Node()->count, 2);
}

TEST_F(VariantTest, AsSeesValuesThroughTheirBasesAndStringsAsRanges)
{
    String text = String::FromCString("characters");
    StringRange* range = RefVariant::Of(text).As<StringRange>();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->first, text.CStr());
    EXPECT_EQ(range->Size(), 10u);

    Whole whole;
    EXPECT_EQ(RefVariant::Of(whole).As<Part>(), static_cast<Part*>(&whole));
    EXPECT_EQ(m_errors.Count(), 0u);

    // A reference typed Object is seen through the object's most-derived type.
    Widget widget;
    RefVariant sender(static_cast<Object*>(&widget), GetMetaData<Object>());
    EXPECT_EQ(sender.As<Widget>(), &widget);
    EXPECT_EQ(RefVariant::Of(widget).As<Object>(), static_cast<Object*>(&widget));
    EXPECT_EQ(m_errors.Count(), 0u);

    Pair pair{};
    EXPECT_EQ(RefVariant::Of(pair).As<Part>(), nullptr);
    EXPECT_EQ(m_errors.Count("Invalid conversion from 'Pair *' to 'Part *', pointer types must be equal or derived\n"
                             "If they are make sure that CreateMetaInheritable(Part) is in the RegisterMeta for Pair\n"
                             "If you want to convert not by pointer use the member function 'ConvertCopy'"),
        1u);
}

TEST_F(VariantTest, TextAndNumbersAreReadFromTheTypesThatHaveThem)
{
    const char* characters = "12.5 apples";
    StringRange range(characters);
    String text = String::FromCString("12.5");
    StringBuilder builder;
    builder.Append(StringRange("built"));

    EXPECT_EQ(RefVariant::Of(range).ToNumber(), 12.5);
    EXPECT_STREQ(RefVariant::Of(range).ToString().CStr(), "12.5 apples");
    EXPECT_EQ(RefVariant::Of(text).ToString().Node(), text.Node());
    EXPECT_EQ(RefVariant::Of(text).ToStringRange().first, text.CStr());
    EXPECT_EQ(RefVariant::Of(builder).ToStringRange().View(), "built");
    EXPECT_EQ(m_errors.Count(), 0u);

    bool flag = true;
    RefVariant reference = RefVariant::Of(flag);
    EXPECT_EQ(reference.ToNumber(), 0.0);
    EXPECT_TRUE(reference.ToString().Empty());
    EXPECT_TRUE(reference.ToStringRange().Empty());
    EXPECT_EQ(m_errors.Count("Cannot convert type 'bool' to number"), 1u);
    EXPECT_EQ(m_errors.Count("Could not convert type bool to string"), 2u);
    EXPECT_EQ(m_errors.Count("Could not convert type bool to string range"), 1u);
    EXPECT_EQ(m_errors.Count(), 3u);

    // An empty Variant's value converts to nothing.
    m_errors.Clear();
    Variant empty;
    RefVariant nothing = RefVariant::FromVariant(empty);
    EXPECT_EQ(nothing.ToNumber(), 0.0);
    EXPECT_TRUE(nothing.ToString().Empty());
    RefVariant::ConvertCopy(RefVariant::Of(flag), nothing);
    EXPECT_TRUE(flag);
    EXPECT_EQ(m_errors.Count("Cannot convert type 'void' to number"), 1u);
    EXPECT_EQ(m_errors.Count("Could not convert type void to string"), 1u);
    EXPECT_EQ(m_errors.Count("Invalid conversion from 'void' to 'bool'"), 1u);

    m_errors.Clear();
    int integer = 0;
    RefVariant(&range, GetMetaData<StringRange>()).SetNumber(3.0);
    RefVariant::Of(integer).SetNumber(-7.9);
    EXPECT_EQ(integer, -7);
    EXPECT_EQ(m_errors.Count("Can't convert from Double to StringRange!"), 1u);
}

}

}
