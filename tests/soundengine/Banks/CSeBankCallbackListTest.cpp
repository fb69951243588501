#include "../Memory/DefaultPoolTest.h"

#include "Banks/CSeBankCallbackList.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace SE;

namespace
{
struct Calls
{
    std::vector<void*> cookies;
};
Calls* g_calls = nullptr;
void Record(SeBankID, SERESULT, SeMemPoolId, void* cookie)
{
    g_calls->cookies.push_back(cookie);
}

// A one-shot latch that a test thread waits on.
struct Gate
{
    std::atomic<bool> open{false};
    void Open()
    {
        open = true;
        open.notify_all();
    }
    void Wait() { open.wait(false); }
};
}

using BankCallbackList = DefaultPoolTest;

TEST_F(BankCallbackList, CancelSwallowsEveryPendingCallbackOfItsCookieOnly)
{
    Calls calls;
    g_calls = &calls;
    CSeBankCallbackList list;
    int a = 0, b = 0;
    ASSERT_EQ(list.Register(&a), SE_Success);
    ASSERT_EQ(list.Register(&a), SE_Success);
    ASSERT_EQ(list.Register(&b), SE_Success);
    list.Cancel(&a);
    list.DoCallback(&Record, 1, SE_Success, -1, &a);
    list.DoCallback(&Record, 1, SE_Success, -1, &b);
    list.DoCallback(&Record, 1, SE_Success, -1, &a);
    // Nothing due any more: an unregistered cookie is not called.
    list.DoCallback(&Record, 1, SE_Success, -1, &a);
    EXPECT_EQ(calls.cookies, std::vector<void*>{&b});

    // A cookie registered again after its cancelled callbacks were swallowed is called again.
    ASSERT_EQ(list.Register(&a), SE_Success);
    list.DoCallback(&Record, 1, SE_Success, -1, &a);
    EXPECT_EQ(calls.cookies, (std::vector<void*>{&b, &a}));

    // Many cookies grow the list past its first few entries.
    std::vector<int> many(12);
    for (int& cookie : many)
        ASSERT_EQ(list.Register(&cookie), SE_Success);
    for (int& cookie : many)
        list.DoCallback(&Record, 1, SE_Success, -1, &cookie);
    EXPECT_EQ(calls.cookies.size(), 14u);
    g_calls = nullptr;
}

namespace
{
struct Blocking
{
    Gate entered;
    Gate release;
};
void Block(SeBankID, SERESULT, SeMemPoolId, void* cookie)
{
    auto* blocking = static_cast<Blocking*>(cookie);
    blocking->entered.Open();
    blocking->release.Wait();
}
CSeBankCallbackList* g_list = nullptr;
void CancelInside(SeBankID, SERESULT, SeMemPoolId, void* cookie)
{
    g_list->Cancel(cookie);
}
}

TEST_F(BankCallbackList, CancelWaitsForEveryCallbackRunningOnAnotherThreadButNotForItsOwn)
{
    CSeBankCallbackList list;
    Blocking first, second;
    ASSERT_EQ(list.Register(&first), SE_Success);
    ASSERT_EQ(list.Register(&second), SE_Success);
    std::thread bankThread([&] { list.DoCallback(&Block, 1, SE_Success, -1, &first); });
    std::thread audioThread([&] { list.DoCallback(&Block, 2, SE_Success, -1, &second); });
    first.entered.Wait();
    second.entered.Wait();
    // One of two running callbacks ends: a cancel must still wait for the other.
    first.release.Open();
    bankThread.join();

    std::atomic<bool> returned{false};
    int other = 0;
    std::thread canceller(
        [&]
        {
            list.Cancel(&other);
            returned = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    second.release.Open();
    audioThread.join();
    canceller.join();
    EXPECT_TRUE(returned.load());

    // A callback that cancels its own cookie returns.
    g_list = &list;
    int self = 0;
    ASSERT_EQ(list.Register(&self), SE_Success);
    list.DoCallback(&CancelInside, 3, SE_Success, -1, &self);
    g_list = nullptr;
}
