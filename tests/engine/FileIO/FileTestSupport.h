#pragma once
// Helpers of the file-layer tests: environment variables and the umask, restored on destruction,
// and reads of named pipes that must not wait for a writer.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace FileTestSupport {

class ScopedEnvironment {
public:
    // value null unsets the variable.
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};


// Runs read on a thread of its own. A read that waits for a writer of the pipe is freed by opening
// the pipe's writing end, so the test ends either way; true when read came back by itself.
inline bool ReturnsWithoutAWriter(const std::filesystem::path& pipe, const std::function<void()>& read)
{
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread reader([&] {
        read();
        done.set_value();
    });
    bool byItself = returned.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!byItself)
        close(open(pipe.c_str(), O_WRONLY));
    reader.join();
    return byItself;
}

}
