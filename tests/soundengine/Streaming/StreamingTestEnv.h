#pragma once
// A memory manager, a streaming manager and the game's blocking device over files on disk, for
// the streaming tests.
#include "Streaming/Devices/SeGameDeviceSettings.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/SeTextConv.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace StreamingTestEnv
{

// The game's device settings with the lined-up deferred scheduler, for hooks whose transfers the
// tests complete.
inline SE::SeStreamingDeviceSettings DeferredSettings(uint32_t maxConcurrentIO, uint32_t ioMemorySize = 4 * 16384)
{
    SE::SeStreamingDeviceSettings settings = SE::GameStreamingDeviceSettings();
    settings.uSchedulerTypeFlags = SE::SE_SCHEDULER_DEFERRED_LINED_UP;
    settings.uMaxConcurrentIO = maxConcurrentIO;
    settings.uIOMemorySize = ioMemorySize;
    return settings;
}


inline std::u16string Wide(const std::string& text)
{
    std::u16string out(text.size() * 2 + 1, u'\0');
    out.resize(SE::Utf8ToUtf16(text.c_str(), out.data(), out.size()));
    return out;
}

// What read() gives once it gives expected, or after 10 s: what the I/O thread frees or ends (a
// stream destroyed under its transfer, an automatic stream, the thread itself) shows a moment
// after the call that asked for it.
template <typename Read, typename Value>
auto OnceAt(Read read, Value expected)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (read() != expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return read();
}

// Memory manager and streaming manager, without any device.
class StreamMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SE::SePoolTableSettings pools{20};
        ASSERT_EQ(SE::MemoryMgr::Init(&pools), SE::SE_Success);
        SE::SeStreamingSettings settings{ManagerPoolSize()};
        m_mgr = SE::StreamMgr::CSeStreamMgr::Create(settings);
        ASSERT_NE(m_mgr, nullptr);
    }
    void TearDown() override
    {
        if (SE::ISeStreamMgr::Get())
            SE::ISeStreamMgr::Get()->Destroy();
        SE::MemoryMgr::Term();
    }
    // The game's size.
    virtual uint32_t ManagerPoolSize() const { return 65536; }
    static uint32_t ManagerPoolUsed()
    {
        SE::MemoryMgr::PoolMemInfo info{};
        SE::MemoryMgr::GetPoolMemoryUsed(SE::StreamMgr::CSeStreamMgr::GetPoolID(), info);
        return info.uUsed;
    }
    // The pool's use once it is back to used, or after 10 s.
    static uint32_t ManagerPoolUsedOnceBackTo(uint32_t used) { return OnceAt(&ManagerPoolUsed, used); }

    SE::ISeStreamMgr* m_mgr = nullptr;
};

// The game's set-up: one blocking device with the disk I/O as resolver and hook.
template <class THook = SE::StreamMgr::CSeDefaultIOHookBlocking>
class DiskStreamingTest : public StreamMgrTest
{
protected:
    void SetUp() override
    {
        StreamMgrTest::SetUp();
        ASSERT_EQ(m_io.Init(DeviceSettings()), SE::SE_Success);
    }
    void TearDown() override
    {
        m_io.Term();
        StreamMgrTest::TearDown();
    }

    virtual SE::SeStreamingDeviceSettings DeviceSettings() const { return SE::GameStreamingDeviceSettings(); }

    // A standard stream on a whole path, opened at once.
    SE::SERESULT OpenPath(const std::string& path, SE::ISeStdStream*& stream, SE::SeOpenMode mode = SE::SE_OpenModeRead)
    {
        SE::SeFileOpenFlags flags{SE::SE_COMPANY_ID_ENGINE, SE::SE_CODEC_ID_FULL_PATH, 0, nullptr, false, 0, false, 0};
        return m_mgr->CreateStdByName(Wide(path).c_str(), &flags, mode, stream, true);
    }

    THook m_io;
};

}
