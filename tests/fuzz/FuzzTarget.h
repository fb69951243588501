#pragma once
// A fuzz target's entry points, written LF_FUZZ_TARGET(Name, parameters) { ... } and, for a
// target with a set-up, LF_FUZZ_INITIALIZE(Name, parameters) { ... }, Name being the file's name.
// A libFuzzer build (LF_FUZZ) makes one program per target and these are libFuzzer's own entries.
// Otherwise every target of a library is linked into one replay program, where they are entered
// in its table under the target's name, which the program is given first.
#include <cstddef>
#include <cstdint>

#ifdef LF_FUZZ

#define LF_FUZZ_TARGET(Name, ...) extern "C" int LLVMFuzzerTestOneInput(__VA_ARGS__)
#define LF_FUZZ_INITIALIZE(Name, ...) extern "C" int LLVMFuzzerInitialize(__VA_ARGS__)

#else

namespace FuzzReplay {

using TestOneInput = int (*)(const uint8_t* data, size_t size);
using Initialize = int (*)(int* argc, char*** argv);

// Enter a target's entry, or its set-up, in the replay program's table; true, for a static
// initialiser to hold.
bool AddTarget(const char* name, TestOneInput entry);
bool AddInitialize(const char* name, Initialize initialize);

}

#define LF_FUZZ_TARGET(Name, ...)                                                                                      \
    static int LfFuzzTestOneInput_##Name(__VA_ARGS__);                                                                 \
    [[maybe_unused]] static const bool lfFuzzTarget_##Name = FuzzReplay::AddTarget(#Name, &LfFuzzTestOneInput_##Name); \
    static int LfFuzzTestOneInput_##Name(__VA_ARGS__)
#define LF_FUZZ_INITIALIZE(Name, ...)                                                                                  \
    static int LfFuzzInitialize_##Name(__VA_ARGS__);                                                                   \
    [[maybe_unused]] static const bool lfFuzzInitialize_##Name =                                                       \
        FuzzReplay::AddInitialize(#Name, &LfFuzzInitialize_##Name);                                                    \
    static int LfFuzzInitialize_##Name(__VA_ARGS__)

#endif
