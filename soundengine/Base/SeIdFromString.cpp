#include "Base/SeIdFromString.h"

#include "Platform/SeTextConv.h"

#include <cstring>

namespace SE::SoundEngine
{
namespace
{
constexpr SeUInt32 MaxNameLength = SE_MAX_PATH - 1;
constexpr SeUInt32 FnvOffsetBasis = 2166136261u;
constexpr SeUInt32 FnvPrime = 16777619u;

SeUInt32 HashBytes(const char* text, size_t length)
{
    SeUInt32 hash = FnvOffsetBasis;
    for (size_t i = 0; i < length; ++i)
    {
        SeUInt8 byte = static_cast<SeUInt8>(text[i]);
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<SeUInt8>(byte + 32);
        hash *= FnvPrime;
        hash ^= byte;
    }
    return hash;
}
} // namespace

SeUInt32 GetIDFromString(const char* name)
{
    if (!name)
        return 0;
    return HashBytes(name, strnlen(name, MaxNameLength));
}

SeUInt32 GetIDFromString(const SeWChar* name)
{
    if (!name)
        return 0;
    SeWChar wide[SE_MAX_PATH];
    SeUInt32 length = 0;
    while (length < MaxNameLength && name[length] != 0)
    {
        wide[length] = name[length];
        ++length;
    }
    wide[length] = 0;
    char narrow[SE_MAX_PATH];
    const size_t bytes = Utf16ToUtf8(wide, narrow, sizeof(narrow));
    return HashBytes(narrow, bytes);
}
} // namespace SE::SoundEngine
