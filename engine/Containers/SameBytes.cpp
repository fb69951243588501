#include "Containers/SameBytes.h"

namespace Orlavane {

bool SameLongBytes(const char* a, const char* b, std::size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

}
