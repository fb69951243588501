#pragma once
// The memory manager and the streaming manager around each test, the names of the process's threads, and a way to wait for
// the audio thread's frames.
#include "EngineStart.h"

#include "Api/SoundEngine.h"
#include "Memory/SeMemoryMgr.h"
#include "Streaming/CSeStreamMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class EngineTest : public ::testing::Test
{
protected:
    // The managers only: each test starts the engine with the settings it tries.
    void SetUp() override { m_engine.StartManagers(); }
    void TearDown() override { m_engine.Stop(); }

    // The settings of a test engine; smallCommandQueue keeps the ring at its two first chunks.
    static SE::SeInitSettings Settings(SE::SeUInt32 commandQueueSize = 256 * 1024)
    {
        SE::SeInitSettings settings;
        SE::SoundEngine::GetDefaultInitSettings(settings);
        settings.defaultPoolSize = 2 * 1024 * 1024;
        settings.commandQueueSize = commandQueueSize;
        return settings;
    }

    EngineStart m_engine;
};

// Names of the threads of this process, as the kernel keeps them (15 characters at most).
inline std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name))
            names.push_back(name);
    }
    return names;
}

inline int CountThreads(const std::string& name)
{
    int count = 0;
    for (const std::string& thread : ThreadNames())
        count += thread == name ? 1 : 0;
    return count;
}

// A thread's kernel record may outlive its join by a moment: waits, bounded, until none is left.
inline bool WaitUntilThreadGone(const std::string& name)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CountThreads(name) != 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Counts the frames the audio thread renders, through a behavioural extension.
class FrameWatch
{
public:
    static void Extension(bool lastCall)
    {
        if (lastCall)
            return;
        {
            std::lock_guard<std::mutex> guard(s_mutex);
            ++s_frames;
        }
        s_cond.notify_all();
    }

    static unsigned long Frames()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        return s_frames;
    }

    // Waits, bounded, until the predicate holds; it is checked after every frame.
    template <class Predicate>
    static bool WaitUntil(Predicate predicate)
    {
        std::unique_lock<std::mutex> guard(s_mutex);
        return s_cond.wait_for(guard, std::chrono::seconds(10), predicate);
    }

    static bool WaitFrames(unsigned long count)
    {
        const unsigned long target = Frames() + count;
        return WaitUntil([target] { return s_frames >= target; });
    }

private:
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_cond;
    static inline unsigned long s_frames = 0;
};
