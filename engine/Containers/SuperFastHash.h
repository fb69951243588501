#pragma once
// The 32-bit hash of text that every String caches and hash maps use for text keys.
#include <cstdint>

namespace Orlavane {

// Seeded with the length; a length of zero or less gives 0.
std::uint32_t SuperFastHash(const char* data, int length);

}
