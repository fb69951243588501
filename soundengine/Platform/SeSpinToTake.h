#pragma once

#include <cstdint>
#include <thread>

namespace SE
{
// Takes a lock held for a few dozen instructions at a time that a thread found held: it reads until
// the lock looks free before trying again, so that a waiting thread does not keep taking the line
// from the holder, and spins briefly, then yields until it is free. 'held()' reads the lock;
// 'tryTake()' takes it if it is free and says whether it did.
template <class Held, class TryTake>
void SeSpinToTake(Held held, TryTake tryTake)
{
    constexpr uint32_t SpinTries = 64;
    uint32_t spins = 0;
    do
    {
        while (held())
        {
            if (++spins > SpinTries)
                std::this_thread::yield();
        }
    } while (!tryTake());
}
} // namespace SE
