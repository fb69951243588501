#pragma once
// How hash-map keys are hashed and compared. Integer and pointer keys use HashInteger; other
// key types (String, the four-float vector) specialise HashKey beside their own definition.
#include <cstdint>
#include <type_traits>

namespace Orlavane {

constexpr std::uint32_t HashInteger(std::uint32_t k)
{
    std::uint32_t h = (k ^ 61u) ^ (k >> 16);
    h = h * 9u;
    h = h ^ (h >> 4);
    h = h * 0x27D4EB2Du;
    h = h ^ (h >> 15);
    return h;
}

// Keys wider than 32 bits (64-bit integers and addresses) are folded to 32 bits first.
constexpr std::uint32_t FoldTo32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value) ^ static_cast<std::uint32_t>(value >> 32);
}

template <typename K, typename Enable = void>
struct HashKey;

template <typename K>
struct HashKey<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>> {
    static std::uint32_t Hash(K key)
    {
        if constexpr (sizeof(K) <= 4)
            return HashInteger(static_cast<std::uint32_t>(key));
        else
            return HashInteger(FoldTo32(static_cast<std::uint64_t>(key)));
    }
    static bool Equal(K a, K b) { return a == b; }
};

template <typename K>
struct HashKey<K*> {
    static std::uint32_t Hash(const K* key) { return HashInteger(FoldTo32(reinterpret_cast<std::uintptr_t>(key))); }
    static bool Equal(const K* a, const K* b) { return a == b; }
};

}
