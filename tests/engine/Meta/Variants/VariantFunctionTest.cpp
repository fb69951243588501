#include "../MetaTestSupport.h"

#include "Meta/Variants/VariantFunction.h"

#include <string>
#include <vector>

namespace Orlavane {

class Counter {
public:
    int m_total = 0;

    void Increase(int amount) { m_total += amount; }
    int Total() const { return m_total; }
};

LF_META_DECLARE(Counter)

namespace {

void RegisterNothing(MetaData*)
{
}

}

LF_META_DEFINE_POD(Counter, "Counter", RegisterNothing)

namespace {

using VariantFunctionTest = MetaTest;

// What a plain function of the calling form saw in its slots: each slot's reference, up to and
// including the terminating null (an empty reference).
std::vector<RefVariant> g_slots;
int g_calls = 0;

void RecordSlots(Variant& result, RefVariant** args)
{
    ++g_calls;
    g_slots.clear();
    for (int i = 0; i < 8; ++i) {
        g_slots.push_back(args[i] ? *args[i] : RefVariant());
        if (!args[i])
            break;
    }
    result.Set(static_cast<int>(g_slots.size()));
}

int Add(int a, int b)
{
    return a + b;
}

void IncreaseCounter(Counter* counter, int amount)
{
    counter->Increase(amount);
}

TEST_F(VariantFunctionTest, APlainFunctionFindsItsArgumentsFromSlotZero)
{
    VariantFunction function(&RecordSlots);
    int a = 1;
    float b = 2.0f;
    Variant result;
    function.Call2(result, RefVariant::Of(a), RefVariant::Of(b));
    ASSERT_EQ(g_slots.size(), 3u);
    EXPECT_EQ(g_slots[0].m_data, &a);
    EXPECT_EQ(g_slots[1].m_data, &b);
    EXPECT_EQ(g_slots[2].m_type, nullptr);
    EXPECT_EQ(*result.Get<i32>(), 3);
}

TEST_F(VariantFunctionTest, AClosureGetsItsStateInSlotZero)
{
    int state = 0;
    VariantFunction function = VariantFunction::BindPointer(&state, &RecordSlots);
    Variant result;
    function.Call0(result);
    ASSERT_EQ(g_slots.size(), 2u);
    EXPECT_EQ(g_slots[0].m_type, GetMetaData<GenericLambda>());
    EXPECT_EQ(*static_cast<int**>(g_slots[0].m_data), &state);
    EXPECT_EQ(g_slots[1].m_type, nullptr);
}

TEST_F(VariantFunctionTest, BindingsConvertTheArgumentsAndStoreTheResult)
{
    Counter counter;
    int five = 5;
    Variant result;

    VariantFunction member = VariantFunction::BindMember(&counter, &Counter::Increase);
    member.Call1(result, RefVariant::Of(five));
    EXPECT_TRUE(result.Empty());
    EXPECT_EQ(counter.m_total, 5);

    VariantFunction pointer = VariantFunction::BindPointer<&IncreaseCounter>(&counter);
    pointer.Call1(result, RefVariant::Of(five));
    EXPECT_EQ(counter.m_total, 10);

    VariantFunction method = VariantFunction::FromMethod<&Counter::Total>();
    method.Call1(result, RefVariant::Of(counter));
    EXPECT_EQ(*result.Get<i32>(), 10);

    int two = 2;
    VariantFunction plain = VariantFunction::FromFunction<&Add>();
    plain.Call2(result, RefVariant::Of(two), RefVariant::Of(five));
    EXPECT_EQ(*result.Get<i32>(), 7);

    std::string seen;
    VariantFunction lambda = VariantFunction::BindLambda([&seen](StringRange* text, const bool& flag) {
        seen = std::string(text->View()) + (flag ? "!" : "?");
        return flag;
    });
    String word = String::FromCString("word");
    bool flag = true;
    lambda.Call2(result, RefVariant::Of(word), RefVariant::Of(flag));
    EXPECT_EQ(seen, "word!");
    EXPECT_TRUE(*result.Get<bool>());
    EXPECT_EQ(m_errors.Count(), 0u);
}

// Writes its result before it reads its argument, as a function of the calling form may.
void ResultThenArgument(Variant& result, RefVariant** args)
{
    result.Set(String::FromCString("new"));
    const String* text = args[0] ? args[0]->As<String>() : nullptr;
    result.Set(String::Concat(StringRange("new+"), text ? text->Range() : StringRange("none")));
}

void NoResult(Variant&, RefVariant**)
{
}

TEST_F(VariantFunctionTest, TheResultIsReplacedEvenWhenAnArgumentRefersToIt)
{
    struct Case {
        const char* name;
        Variant initial;
        bool argumentIsResult;
        VariantFunctionPtr function;
        const char* expected; // null: the result is left empty
    };
    const Case cases[] = {
        {"empty result, own argument", Variant(), false, &ResultThenArgument, "new+argument"},
        {"text result read as the argument",
            Variant::Of(String::FromCString("previous text, long enough for the heap")), true, &ResultThenArgument,
            "new+previous text, long enough for the heap"},
        {"number result, own argument", Variant::Of(4), false, &ResultThenArgument, "new+argument"},
        {"empty result, no result", Variant(), false, &NoResult, nullptr},
        {"number result, no result", Variant::Of(4), false, &NoResult, nullptr},
        {"text result, no result", Variant::Of(String::FromCString("previous")), true, &NoResult, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Variant result = c.initial;
        String argument = String::FromCString("argument");
        VariantFunction function(c.function);
        function.Call1(result, c.argumentIsResult ? RefVariant::FromVariant(result) : RefVariant::Of(argument));
        if (!c.expected) {
            EXPECT_TRUE(result.Empty());
            continue;
        }
        ASSERT_NE(result.Get<String>(), nullptr);
        EXPECT_STREQ(result.Get<String>()->CStr(), c.expected);
    }
    // A bound member's value replaces a value the result held.
    Counter counter;
    counter.m_total = 9;
    Variant result = Variant::Of(String::FromCString("previous"));
    VariantFunction::FromMethod<&Counter::Total>().Call1(result, RefVariant::Of(counter));
    ASSERT_NE(result.Get<i32>(), nullptr);
    EXPECT_EQ(*result.Get<i32>(), 9);
}

TEST_F(VariantFunctionTest, MissingArgumentsAreReportedAndStandInAsDefaults)
{
    const char* const messages[] = {
        "Function argument mismatch. Expected message name.",
        "Function argument mismatch. Expected 2 arguments. (1 + message name)",
        "Function argument mismatch. Expected 3 arguments. (2 + message name)",
        "Function argument mismatch. Expected 4 arguments. (3 + message name)",
        "Function argument mismatch. Expected 5 arguments. (4 + message name)",
    };
    std::vector<int> received;
    VariantFunction one = VariantFunction::BindLambda([&](int a) { received = {a}; });
    VariantFunction two = VariantFunction::BindLambda([&](int a, int b) { received = {a, b}; });
    VariantFunction three = VariantFunction::BindLambda([&](int a, int b, int c) { received = {a, b, c}; });
    VariantFunction four = VariantFunction::BindLambda([&](int, int, int, int* d) { received = {d ? 1 : 0}; });
    VariantFunction five = VariantFunction::BindLambda([&](int, int, int, int, int e) { received = {e}; });
    int value = 8;
    Variant result;
    one.Call0(result);
    EXPECT_EQ(received, std::vector<int>{0});
    two.Call1(result, RefVariant::Of(value));
    EXPECT_EQ(received, (std::vector<int>{8, 0}));
    three.Call2(result, RefVariant::Of(value), RefVariant::Of(value));
    four.Call3(result, RefVariant::Of(value), RefVariant::Of(value), RefVariant::Of(value));
    EXPECT_EQ(received, std::vector<int>{0});
    five.Call0(result);
    for (const char* message : messages)
        EXPECT_EQ(m_errors.Count(message), 1u) << message;

    // An argument of another type is reported by the conversion and stands in as a default.
    m_errors.Clear();
    float other = 3.0f;
    one.Call1(result, RefVariant::Of(other));
    EXPECT_EQ(received, std::vector<int>{0});
    EXPECT_EQ(m_errors.Count("Invalid conversion from 'float *' to 'int *'"), 1u);
}

// A closure called by Call0 to Call5 with as many arguments as it takes, into an empty or a full
// result, or with an argument of another type, gives the value and the reports of a plain call.
TEST_F(VariantFunctionTest, ClosuresCalledWithEachCountGiveThePlainCallsResultsAndReports)
{
    const VariantFunction sums[] = {
        VariantFunction::BindLambda([] { return 100000; }),
        VariantFunction::BindLambda([](int a) { return a; }),
        VariantFunction::BindLambda([](int a, int b) { return a + 10 * b; }),
        VariantFunction::BindLambda([](int a, int b, const int& c) { return a + 10 * b + 100 * c; }),
        VariantFunction::BindLambda(
            [](int a, int b, int c, int* d) { return a + 10 * b + 100 * c + (d ? 1000 * *d : 0); }),
        VariantFunction::BindLambda(
            [](int a, int b, int c, int d, int& e) { return a + 10 * b + 100 * c + 1000 * d + 10000 * e; }),
    };
    int values[] = {1, 2, 3, 4, 5};
    float other = 7.0f;
    for (int count = 0; count <= 5; ++count) {
        for (bool full : {false, true}) {
            for (bool otherLast : {false, true}) {
                if (otherLast && count == 0)
                    continue;
                SCOPED_TRACE(std::to_string(count) + (full ? " into a full result" : "")
                    + (otherLast ? " with a float last" : ""));
                // The reference: each int in its own digit; a float stands in as 0.
                int expected = count ? 0 : 100000;
                for (int i = 0, scale = 1; i < count; ++i, scale *= 10)
                    expected += (otherLast && i == count - 1) ? 0 : values[i] * scale;
                RefVariant a[5];
                for (int i = 0; i < 5; ++i)
                    a[i] = RefVariant::Of(values[i]);
                if (otherLast)
                    a[count - 1] = RefVariant::Of(other);
                Variant result =
                    full ? Variant::Of(String::FromCString("a previous result long enough for the heap")) : Variant();
                m_errors.Clear();
                const VariantFunction& sum = sums[count];
                switch (count) {
                case 0:
                    sum.Call0(result);
                    break;
                case 1:
                    sum.Call1(result, a[0]);
                    break;
                case 2:
                    sum.Call2(result, a[0], a[1]);
                    break;
                case 3:
                    sum.Call3(result, a[0], a[1], a[2]);
                    break;
                case 4:
                    sum.Call4(result, a[0], a[1], a[2], a[3]);
                    break;
                default:
                    sum.Call5(result, a[0], a[1], a[2], a[3], a[4]);
                    break;
                }
                ASSERT_NE(result.Get<i32>(), nullptr);
                EXPECT_EQ(*result.Get<i32>(), expected);
                EXPECT_EQ(m_errors.Count("Invalid conversion from 'float *' to 'int *'"), otherLast ? 1u : 0u);
                EXPECT_EQ(m_errors.Count(), otherLast ? 1u : 0u);
            }
        }
    }
    // A bound member without a result leaves a full result empty, as through the slots.
    Counter counter;
    int five = 5;
    Variant result = Variant::Of(String::FromCString("previous"));
    VariantFunction::BindMember(&counter, &Counter::Increase).Call1(result, RefVariant::Of(five));
    EXPECT_TRUE(result.Empty());
    VariantFunction::BindPointer<&IncreaseCounter>(&counter).Call1(result, RefVariant::Of(five));
    EXPECT_EQ(counter.m_total, 10);
}

TEST_F(VariantFunctionTest, TooManyArgumentsCallNothing)
{
    g_calls = 0;
    Variant arguments[7];
    for (int i = 0; i < 7; ++i)
        arguments[i].Set(i);
    Variant result = Variant::Of(1);
    VariantFunction plain(&RecordSlots);
    plain.Call(result, RangeImpl<Variant>(arguments, arguments + 6));
    EXPECT_EQ(m_errors.Count("Too many parameters!"), 1u);
    EXPECT_TRUE(result.Empty());

    // Six arguments fit a plain function's slots, not a closure's (its state takes one more).
    plain.Call(result, RangeImpl<Variant>(arguments, arguments + 5));
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_slots.size(), 7u);
    VariantFunction closure = VariantFunction::BindPointer(nullptr, &RecordSlots);
    closure.Call(result, RangeImpl<Variant>(arguments, arguments + 5));
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(m_errors.Count("Extraction index 7 is out of bounds."), 1u);
    closure.Call(result, RangeImpl<Variant>(arguments, arguments + 4));
    EXPECT_EQ(g_calls, 2);
}

TEST_F(VariantFunctionTest, CopiesShareTheClosureUntilTheLastIsReleased)
{
    struct State {
        int* destroyed;
        State(int* d) : destroyed(d) {}
        State(const State& other) : destroyed(other.destroyed) {}
        ~State() { ++*destroyed; }
        void operator()() const {}
    };
    int destroyed = 0;
    VariantFunction first = VariantFunction::BindLambda(State(&destroyed));
    destroyed = 0;
    VariantFunction copy = first;
    EXPECT_EQ(first.GetClosure(), copy.GetClosure());
    EXPECT_EQ(first.GetClosure()->m_count, 2);
    first.Release();
    EXPECT_TRUE(first.Empty());
    EXPECT_EQ(destroyed, 0);
    VariantFunction assigned;
    assigned = copy;
    copy = VariantFunction();
    EXPECT_EQ(destroyed, 0);
    assigned.Release();
    EXPECT_EQ(destroyed, 1);
}

}
}
