#pragma once
// The sound engine started for a test in the game's order, and stopped in the reverse: the memory
// manager, the streaming manager, a low-level I/O over a folder when the test reads files, the
// engine, and the music engine when the test plays music. A step that fails fails the test there
// (check HasFatalFailure after Start); Stop undoes whatever was started.
#include "Api/MusicEngine.h"
#include "Api/SoundEngine.h"
#include "Memory/SeMemoryMgr.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"
#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"

#include <gtest/gtest.h>

#include <string>

struct EngineStart
{
    SE::SeUInt32 defaultPoolSize = 4 * 1024 * 1024;
    // Started after the streaming manager with these settings, reading from folder, when set.
    SE::StreamMgr::CSeFilePackageLowLevelIOBlocking* io = nullptr;
    SE::SeStreamingDeviceSettings ioSettings = SE::GameStreamingDeviceSettings();
    std::string folder;
    bool music = false;

    // The memory manager, the streaming manager and the low-level I/O.
    void StartManagers()
    {
        SE::SePoolTableSettings pools{20};
        ASSERT_EQ(SE::MemoryMgr::Init(&pools), SE::SE_Success);
        ASSERT_NE(SE::StreamMgr::CSeStreamMgr::Create(SE::SeStreamingSettings{65536}), nullptr);
        if (!io)
            return;
        ASSERT_EQ(io->Init(ioSettings), SE::SE_Success);
        const std::u16string base(folder.begin(), folder.end());
        ASSERT_EQ(io->SetBasePath(base.c_str()), SE::SE_Success);
    }

    // The managers, then the engine (with the platform's settings given, else its defaults) and the
    // music engine.
    void Start(SE::SePlatformInitSettings* platform = nullptr)
    {
        StartManagers();
        if (::testing::Test::HasFatalFailure())
            return;
        SE::SeInitSettings settings;
        SE::SoundEngine::GetDefaultInitSettings(settings);
        settings.defaultPoolSize = defaultPoolSize;
        ASSERT_EQ(SE::SoundEngine::Init(&settings, platform), SE::SE_Success);
        if (music)
        {
            ASSERT_EQ(SE::MusicEngine::Init(nullptr), SE::SE_Success);
        }
    }

    void Stop()
    {
        if (music)
            SE::MusicEngine::Term();
        SE::SoundEngine::Term();
        if (io)
            io->Term();
        if (SE::ISeStreamMgr::Get())
            SE::ISeStreamMgr::Get()->Destroy();
        SE::MemoryMgr::Term();
    }
};
