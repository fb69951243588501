#include "Base/SeGlobalLock.h"

namespace SE
{
CSeLock& SeGlobalLock()
{
    static CSeLock lock;
    return lock;
}
} // namespace SE
