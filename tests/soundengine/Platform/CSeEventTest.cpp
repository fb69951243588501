#include "Platform/CSeEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <thread>

using namespace SE;

TEST(CSeEvent, ResetModes)
{
    CSeEvent autoEvent(false);
    EXPECT_FALSE(autoEvent.Wait(0));
    autoEvent.Set();
    EXPECT_TRUE(autoEvent.Wait(0));
    EXPECT_FALSE(autoEvent.Wait(0)); // consumed by the wait

    CSeEvent manualEvent(true, true);
    EXPECT_TRUE(manualEvent.Wait(0));
    EXPECT_TRUE(manualEvent.Wait(5));
    manualEvent.Reset();
    EXPECT_FALSE(manualEvent.IsSignalled());
    EXPECT_FALSE(manualEvent.Wait(10)); // times out
}

TEST(CSeEvent, SetWakesWaiterOnOtherThread)
{
    CSeEvent ready(true);
    CSeEvent go(false);
    std::atomic<bool> passed{false};
    std::thread waiter(
        [&]
        {
            ready.Set();
            passed = go.Wait();
        });
    ASSERT_TRUE(ready.Wait(5000));
    go.Set();
    waiter.join();
    EXPECT_TRUE(passed);
    EXPECT_FALSE(go.IsSignalled());
}

TEST(CSeEvent, WaitAnyReturnsLowestSignalledAndConsumesAutoReset)
{
    CSeEvent stop(true);
    CSeEvent slot(false);
    CSeEvent work(false);
    CSeEvent* events[] = {&stop, &slot, &work};

    EXPECT_EQ(CSeEvent::WaitAny(events, 3, 10), SE_WAIT_TIMEOUT);

    work.Set();
    slot.Set();
    EXPECT_EQ(CSeEvent::WaitAny(events, 3, 0), 1);
    EXPECT_EQ(CSeEvent::WaitAny(events, 3, 0), 2);
    EXPECT_EQ(CSeEvent::WaitAny(events, 3, 0), SE_WAIT_TIMEOUT);

    stop.Set();
    EXPECT_EQ(CSeEvent::WaitAny(events, 3, 0), 0);
    EXPECT_EQ(CSeEvent::WaitAny(events, 3, 0), 0); // manual reset stays signalled
}

TEST(CSeEvent, WaitAnyWakesWhenAnotherThreadSets)
{
    for (int target = 0; target < 3; ++target)
    {
        CSeEvent a(false), b(true), c(false);
        CSeEvent* events[] = {&a, &b, &c};
        CSeEvent registered(true);
        int32_t result = -2;
        std::thread waiter(
            [&]
            {
                registered.Set();
                result = CSeEvent::WaitAny(events, 3);
            });
        ASSERT_TRUE(registered.Wait(5000));
        events[target]->Set();
        waiter.join();
        EXPECT_EQ(result, target);
    }
}

TEST(CSeEvent, AWaiterMayDestroyTheEventAsSoonAsItsWaitReturns)
{
    // The blocking calls wait on an event on their own stack and destroy it on return, while the
    // thread that set it may still be waking sleepers: the memory is scribbled over right after the
    // destruction, so a Set that still touched it would find garbage.
    alignas(CSeEvent) unsigned char storage[sizeof(CSeEvent)];
    std::atomic<CSeEvent*> toSet{nullptr};
    std::atomic<bool> stop{false};
    std::thread setter(
        [&]
        {
            while (!stop.load())
            {
                if (CSeEvent* event = toSet.exchange(nullptr))
                    event->Set();
            }
        });
    for (int round = 0; round < 20000; ++round)
    {
        CSeEvent* event = new (storage) CSeEvent(round % 2 == 0);
        toSet.store(event);
        ASSERT_TRUE(event->Wait(5000)) << "round " << round;
        event->~CSeEvent();
        std::memset(storage, 0xA5, sizeof(storage));
    }
    stop.store(true);
    setter.join();
}
