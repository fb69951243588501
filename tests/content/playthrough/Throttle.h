#pragma once
// A program starved as a loaded machine or a sanitizer starves it, the same way every run: stopped
// and let go on in turn (SIGSTOP, SIGCONT) from a thread of the test, so that it runs a frame or
// two at a time and the first of them counts a whole stopped spell, at most a tenth of a second.
#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/types.h>
#include <thread>

namespace PlayThrough {

class Throttle {
public:
    Throttle(pid_t pid, std::chrono::milliseconds running, std::chrono::milliseconds stopped)
        : m_thread([this, pid, running, stopped] {
              while (!m_done) {
                  std::this_thread::sleep_for(running);
                  kill(pid, SIGSTOP);
                  std::this_thread::sleep_for(stopped);
                  kill(pid, SIGCONT);
              }
          })
    {
    }
    // Leaves the program running.
    ~Throttle()
    {
        m_done = true;
        m_thread.join();
    }
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

}
