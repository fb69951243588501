// The engine's dynamic values, bound calls and number text forms against the standard library's
// std::any, std::function, strtod/snprintf and from_chars/to_chars.
#include "Containers/StringBuilder.h"
#include "Meta/Primitives/ToString.h"
#include "Meta/Special/DerivedMetaSpecialStringize.h"
#include "Meta/Special/MetaSpecialStringize.h"
#include "Meta/Variants/Variant.h"
#include "Meta/Variants/VariantFunction.h"

#include <benchmark/benchmark.h>

#include <any>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using namespace Orlavane;

namespace {

struct Accumulator {
    int total = 0;
    void Add(int a, int b) { total += a + b; }
};

void VariantCopyInt_Ours(benchmark::State& state)
{
    Variant source = Variant::Of(42);
    for (auto _ : state) {
        Variant copy = source;
        benchmark::DoNotOptimize(copy.GetData());
    }
}
BENCHMARK(VariantCopyInt_Ours);

void VariantCopyInt_StdAny(benchmark::State& state)
{
    std::any source = 42;
    for (auto _ : state) {
        std::any copy = source;
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(VariantCopyInt_StdAny);

void VariantCopyString_Ours(benchmark::State& state)
{
    Variant source = Variant::Of(String::FromCString("a text long enough to live on the heap"));
    for (auto _ : state) {
        Variant copy = source;
        benchmark::DoNotOptimize(copy.GetData());
    }
}
BENCHMARK(VariantCopyString_Ours);

void VariantCopyString_StdAny(benchmark::State& state)
{
    std::any source = std::string("a text long enough to live on the heap");
    for (auto _ : state) {
        std::any copy = source;
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(VariantCopyString_StdAny);

void BoundMemberCall_Ours(benchmark::State& state)
{
    Accumulator accumulator;
    VariantFunction function = VariantFunction::BindMember(&accumulator, &Accumulator::Add);
    int a = 1;
    int b = 2;
    RefVariant first = RefVariant::Of(a);
    RefVariant second = RefVariant::Of(b);
    Variant result;
    for (auto _ : state)
        function.Call2(result, first, second);
    benchmark::DoNotOptimize(accumulator.total);
}
BENCHMARK(BoundMemberCall_Ours);

void BoundMemberCall_StdFunction(benchmark::State& state)
{
    Accumulator accumulator;
    std::function<void(const std::any&, const std::any&)> function = [&accumulator](
                                                                         const std::any& a, const std::any& b) {
        accumulator.Add(std::any_cast<int>(a), std::any_cast<int>(b));
    };
    std::any first = 1;
    std::any second = 2;
    for (auto _ : state)
        function(first, second);
    benchmark::DoNotOptimize(accumulator.total);
}
BENCHMARK(BoundMemberCall_StdFunction);

// The like-for-like peer: ours binds an object and a member function chosen at run time and calls
// through the member-function pointer, where the peer above has the method compiled into its
// lambda. This one captures the object and the member-function pointer, as std::bind does.
void BoundMemberCall_StdFunctionMemberPointer(benchmark::State& state)
{
    Accumulator accumulator;
    void (Accumulator::*method)(int, int) = &Accumulator::Add;
    benchmark::DoNotOptimize(method);
    std::function<void(const std::any&, const std::any&)> function = [object = &accumulator, method](
                                                                         const std::any& a, const std::any& b) {
        (object->*method)(std::any_cast<int>(a), std::any_cast<int>(b));
    };
    std::any first = 1;
    std::any second = 2;
    for (auto _ : state)
        function(first, second);
    benchmark::DoNotOptimize(accumulator.total);
}
BENCHMARK(BoundMemberCall_StdFunctionMemberPointer);

const char* const s_numbers[] = {"0.5", "1234.75", "-3.25e2", "1e+006", "0.0001", "42"};

void ReadNumberText_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* text : s_numbers) {
            StringRange cursor(text);
            benchmark::DoNotOptimize(ReadNumber(cursor));
        }
    }
}
BENCHMARK(ReadNumberText_Ours);

void ReadNumberText_Strtod(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* text : s_numbers)
            benchmark::DoNotOptimize(std::strtod(text, nullptr));
    }
}
BENCHMARK(ReadNumberText_Strtod);

void ReadNumberText_FromChars(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* text : s_numbers) {
            double value = 0;
            std::from_chars(text, text + std::strlen(text), value);
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(ReadNumberText_FromChars);

void WriteFloatText_Ours(benchmark::State& state)
{
    StringBuilder builder;
    float value = 1234.75f;
    for (auto _ : state) {
        builder.Clear();
        TextForm<float>::Write(value, builder);
        benchmark::DoNotOptimize(builder.Begin());
    }
}
BENCHMARK(WriteFloatText_Ours);

void WriteFloatText_Snprintf(benchmark::State& state)
{
    char text[32];
    float value = 1234.75f;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(WriteFloatText_Snprintf);

// The C library's "%g" text (six significant digits) from the standard's fastest writer: the text
// ours writes, without the builder. (The shortest text that reads back is other work: more digits
// for most values.)
void WriteFloatText_ToChars(benchmark::State& state)
{
    char text[32];
    float value = 1234.75f;
    for (auto _ : state) {
        *std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6).ptr = '\0';
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(WriteFloatText_ToChars);

}

BENCHMARK_MAIN();
