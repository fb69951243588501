#include "Containers/SuperFastHash.h"

namespace Orlavane {

namespace {

std::uint32_t Word(const char* p)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0]))
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8);
}

// Leftover single bytes count as signed.
std::uint32_t SignedByte(char c)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
}

}

std::uint32_t SuperFastHash(const char* data, int length)
{
    if (length <= 0 || !data)
        return 0;
    std::uint32_t hash = static_cast<std::uint32_t>(length);
    int remainder = length & 3;
    for (int groups = length >> 2; groups > 0; --groups) {
        hash += Word(data);
        std::uint32_t tmp = (Word(data + 2) << 11) ^ hash;
        hash = (hash << 16) ^ tmp;
        data += 4;
        hash += hash >> 11;
    }
    switch (remainder) {
    case 3:
        hash += Word(data);
        hash ^= hash << 16;
        hash ^= SignedByte(data[2]) << 18;
        hash += hash >> 11;
        break;
    case 2:
        hash += Word(data);
        hash ^= hash << 11;
        hash += hash >> 17;
        break;
    case 1:
        hash += SignedByte(data[0]);
        hash ^= hash << 10;
        hash += hash >> 1;
        break;
    }
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 4;
    hash += hash >> 17;
    hash ^= hash << 25;
    hash += hash >> 6;
    return hash;
}

}
