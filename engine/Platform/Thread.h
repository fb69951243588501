#pragma once
// A thread of the platform, started at once on a function that is given one object. The thread
// runs with the crash guard's signal stack, so a fault on it is dumped like one on the main
// thread.
#include <cstdint>

namespace Orlavane {

class Thread {
public:
    using Function = void (*)(void* object);

    // Starts function(object); a thread that cannot be made is reported ("Failed to create
    // thread!") and the Thread is left without one.
    Thread(void* object, Function function);
    // Like closing the handle: a thread still running goes on, detached.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // A Function that calls a member function without arguments on its object.
    template <typename T, void (T::*Member)()>
    static void CallMember(void* object)
    {
        (static_cast<T*>(object)->*Member)();
    }

    // Blocks until the thread's function has returned.
    void Wait();
    // Lets the thread run on its own; Wait is no longer possible.
    void Close();

    bool IsValid() const { return m_valid; }
    // The system's identifier of the thread, 0 when none was made.
    std::uint32_t GetId() const { return m_id; }

private:
    static void* Trampoline(void* record);

    std::uint32_t m_id = 0;
    // The thread library's handle, kept as a number so that includers do not see the library.
    std::uintptr_t m_handle = 0;
    bool m_valid = false;
};

}
