#include "Platform/CSeEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

using namespace SE;

namespace
{
// A thread that sets each event handed to it, as soon as it is handed over.
struct EventSetter
{
    std::atomic<CSeEvent*> toSet{nullptr};
    std::atomic<bool> stop{false};
    std::thread thread{[this]
        {
            while (!stop.load())
            {
                if (CSeEvent* event = toSet.exchange(nullptr))
                    event->Set();
            }
        }};

    ~EventSetter()
    {
        stop.store(true);
        thread.join();
    }
};
} // namespace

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
    EventSetter setter;
    for (int round = 0; round < 20000; ++round)
    {
        CSeEvent* event = new (storage) CSeEvent(round % 2 == 0);
        setter.toSet.store(event);
        ASSERT_TRUE(event->Wait(5000)) << "round " << round;
        event->~CSeEvent();
        std::memset(storage, 0xA5, sizeof(storage));
    }
}

TEST(CSeEvent, AWaiterOfSeveralEventsMayDestroyThemAsSoonAsItsWaitReturns)
{
    // The Set that wakes a waiter of several events goes on to its links after signalling; the
    // waiter may see the signal, leave and destroy the event before that Set has taken the links'
    // lock. The scribbled memory, left so until the next round but one, makes that lock look held
    // and the links point nowhere: such a Set would never set the next round's event.
    alignas(CSeEvent) unsigned char storage[2][sizeof(CSeEvent)];
    CSeEvent other(false);
    EventSetter setter;
    for (int round = 0; round < 20000; ++round)
    {
        unsigned char* memory = storage[round % 2];
        CSeEvent* event = new (memory) CSeEvent(round % 4 < 2);
        CSeEvent* const events[] = {&other, event};
        setter.toSet.store(event);
        const int32_t woken = CSeEvent::WaitAny(events, 2, 2000);
        if (woken != 1)
        {
            ADD_FAILURE() << "round " << round << " woke " << woken;
            break;
        }
        event->~CSeEvent();
        std::memset(memory, 0xA5, sizeof(storage[0]));
    }
}

TEST(CSeEvent, TimeOutsWaitTheirTimeAndLeaveTheEventsUsable)
{
    struct Case
    {
        bool manualReset;
        bool several;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " several " << c.several);
        CSeEvent event(c.manualReset);
        CSeEvent unused(false);
        CSeEvent* const events[] = {&unused, &event};
        auto wait = [&](uint32_t timeoutMs)
        { return c.several ? CSeEvent::WaitAny(events, 2, timeoutMs) == 1 : event.Wait(timeoutMs); };

        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(wait(30));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

        // A Set made during a wait with a time-out ends it; the sleeper left after its time-out
        // does not keep a later Set from waking the next waiter.
        std::thread setter(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                event.Set();
            });
        EXPECT_TRUE(wait(5000));
        setter.join();
        EXPECT_EQ(event.IsSignalled(), c.manualReset);
        event.Reset();
        EXPECT_FALSE(wait(0));
        event.Set();
        EXPECT_TRUE(wait(0));
    }
}

TEST(CSeEvent, OneSetOfAnAutoResetEventReleasesOneSleeperAndAManualOneReleasesAll)
{
    constexpr int Sleepers = 4;
    for (const bool manualReset : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "manual " << manualReset);
        CSeEvent event(manualReset);
        CSeEvent other(false);
        std::atomic<int> released{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < Sleepers; ++i)
        {
            // Half of them wait on the event alone, half on it among others.
            threads.emplace_back(
                [&, i]
                {
                    CSeEvent* const events[] = {&other, &event};
                    if (i % 2 == 0)
                        EXPECT_TRUE(event.Wait(10000));
                    else
                        EXPECT_EQ(CSeEvent::WaitAny(events, 2, 10000), 1);
                    released.fetch_add(1);
                });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        event.Set();
        if (manualReset)
        {
            for (auto& thread : threads)
                thread.join();
            EXPECT_EQ(released.load(), Sleepers);
            continue;
        }
        for (int set = 1; set <= Sleepers; ++set)
        {
            while (released.load() < set)
                std::this_thread::yield();
            // The one signal is spent: nobody else leaves until the next Set.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(released.load(), set);
            EXPECT_FALSE(event.IsSignalled());
            event.Set();
        }
        for (auto& thread : threads)
            thread.join();
        // The last Set found nobody and stays for the next waiter.
        EXPECT_TRUE(event.Wait(0));
    }
}

TEST(CSeEvent, HandOffsBetweenTwoThreadsLoseNoSignal)
{
    // Ping-pong over two auto-reset events, one side waiting on its event among others: each
    // Set must wake the other side, whether it is asleep, about to sleep or still looking.
    CSeEvent ping(false), pong(false), stop(true);
    constexpr int Rounds = 20000;
    std::atomic<int> answered{0};
    std::thread other(
        [&]
        {
            CSeEvent* const events[] = {&stop, &ping};
            while (CSeEvent::WaitAny(events, 2) == 1)
            {
                answered.fetch_add(1);
                pong.Set();
            }
        });
    for (int i = 0; i < Rounds; ++i)
    {
        ping.Set();
        if (!pong.Wait(10000))
        {
            ADD_FAILURE() << "no answer in round " << i;
            break;
        }
    }
    stop.Set();
    other.join();
    EXPECT_EQ(answered.load(), Rounds);
}
