# Precompiled headers for the two large test suites and the benchmarks' compile check: GoogleTest
# (Google Benchmark) and the headers most of their files include are parsed once per target instead
# of once per file. The libraries go without: their files are small, and loading a precompiled
# header costs most of them more than it saves.
# A compiler cache (CMAKE_CXX_COMPILER_LAUNCHER=ccache) shares objects between build trees only
# without them, so with a launcher they are off unless asked for.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(lf_pch_default OFF)
else()
  set(lf_pch_default ON)
endif()
option(LF_PRECOMPILED_HEADERS "Precompile the headers most files of a target include" ${lf_pch_default})
if(NOT LF_PRECOMPILED_HEADERS)
  return()
endif()

if(TARGET engine_tests)
  target_precompile_headers(engine_tests PRIVATE
    <gtest/gtest.h> <cmath> <filesystem> <string> <vector>
    [["Meta/MetaClass.h"]] [["GameObject/GameObject.h"]] [["GameObject/Transform.h"]])
endif()
if(TARGET soundengine_tests)
  target_precompile_headers(soundengine_tests PRIVATE
    <gtest/gtest.h> <algorithm> <atomic> <cmath> <cstring> <mutex> <string> <thread> <vector>)
endif()
if(TARGET bench_sources)
  target_precompile_headers(bench_sources PRIVATE <benchmark/benchmark.h> <algorithm> <chrono> <cmath>
    <filesystem> <functional> <memory> <mutex> <random> <string> <thread> <unordered_map> <vector>)
endif()
