// The audio system's start-up and shutdown of the sound stack, with its banks, and what a failed
// step leaves behind.
#include "AudioTestSupport.h"
#include "PackageWriter.h"

#include "Api/SoundEnginePlugins.h"
#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"
#include "LowerEngine/Voice/SeVoiceSourceFactory.h"
#include "Base/SeIdFromString.h"
#include "Memory/SeMemoryMgr.h"
#include "Streaming/CSeStreamMgr.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace Orlavane;

namespace {

// The sound engine's threads alive in this process.
int SoundThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name.rfind("SE::", 0) == 0;
    }
    return count;
}

// The streaming device's I/O memory: the one pool of pages from the system.
SE::SeMemPoolId IOMemoryPool()
{
    for (SE::SeMemPoolId id = 0; id < SE::MemoryMgr::GetMaxPools(); ++id)
        if (SE::MemoryMgr::CheckPoolId(id) == SE::SE_Success
            && (SE::MemoryMgr::GetPoolAttributes(id) & SE::SeAllocMask) == SE::SeVirtualAlloc)
            return id;
    return SE::SE_INVALID_POOL_ID;
}

// Packs the banks found in dir into "Audio.pck" there and takes the loose ones away.
void PackBanks(const std::filesystem::path& dir)
{
    SE::Tools::PackageWriter package;
    for (const char* name : {"Init", "TestBank"}) {
        const std::filesystem::path bank = dir / (std::string(name) + ".bnk");
        const std::string bytes = TestSupport::ReadWholeFile(bank);
        package.AddSoundBank(SE::SoundEngine::GetIDFromString(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        std::filesystem::remove(bank);
    }
    ASSERT_TRUE(package.WriteFile(dir / "Audio.pck"));
}

bool Posts(const char* event)
{
    return SE::SoundEngine::PostEvent(event, Audio::GlobalObject) != SE::SE_INVALID_PLAYING_ID;
}

}

TEST_F(AudioTest, StartsTheStackInOrderAndShutsItDownWholeTwice)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
    const int threadsBefore = SoundThreads();
    for (int run = 0; run < 2; ++run) {
        StartAudio();
        EXPECT_EQ(Reports(), "") << "run " << run;
        EXPECT_TRUE(GetAudio().IsRunning());
        EXPECT_EQ(SE::MemoryMgr::GetMaxPools(), 20);
        EXPECT_EQ(std::u16string(SE::StreamMgr::CSeStreamMgr::GetCurrentLanguage()), u"English(US)");
        EXPECT_GT(SoundThreads(), threadsBefore);
        // Each part makes its pool as it starts and a pool takes the lowest free id, so the ids tell
        // the order: the streaming manager, its device, the sound engine, then its lower engine.
        EXPECT_LT(SE::StreamMgr::CSeStreamMgr::GetPoolID(), IOMemoryPool()) << "run " << run;
        EXPECT_LT(IOMemoryPool(), g_DefaultPoolId) << "run " << run;
        EXPECT_LT(g_DefaultPoolId, g_LEngineDefaultPoolId) << "run " << run;
        // The effects and the codec are registered: their keys are taken.
        EXPECT_EQ(SE::SoundEngine::RegisterPlugin(SE::SePluginTypeEffect, 0, SE::CSePitchShiftEffect::PluginId,
                      &SE::CSePitchShiftEffect::Create, &SE::CSePitchShiftParams::Create),
            SE::SE_Fail);
        EXPECT_EQ(SE::SoundEngine::RegisterPlugin(SE::SePluginTypeEffect, 0, SE::CSeTimeStretchEffect::PluginId,
                      &SE::CSeTimeStretchEffect::Create, &SE::CSeTimeStretchParams::Create),
            SE::SE_Fail);
        EXPECT_EQ(SE::SoundEngine::RegisterCodec(
                      0, 4, &SE::LEngine::CreateStreamedVorbisCodec, &SE::LEngine::CreateMemoryVorbisCodec),
            SE::SE_Fail);
        // Events of both banks are known.
        EXPECT_TRUE(Posts("Play_goal"));
        EXPECT_TRUE(Posts("Spatial"));
        EXPECT_TRUE(Frames(2));

        Systems().ShutdownAll();
        EXPECT_FALSE(SE::SoundEngine::IsInitialized());
        EXPECT_EQ(SE::ISeStreamMgr::Get(), nullptr);
        EXPECT_FALSE(SE::MemoryMgr::IsInitialized());
        EXPECT_EQ(SoundThreads(), threadsBefore);
        // Late messages and frames find nothing running and do nothing.
        SendGlobal("AudioEvent", String::FromLiteral("Play_goal"));
        GetAudio().Update();
        EXPECT_EQ(Reports(), "");
        m_engine.reset();
    }
}

class AudioWithoutPriority : public AudioTest {
protected:
    // Gives up the right to any priority (RLIMIT_NICE 0, and root's user id kept as the saved one
    // only, so that the effective capabilities go and the limit holds), starts the audio system,
    // prints how many lines of its log tell of a thread's priority and the first, and ends the
    // process.
    [[noreturn]] void StartWithoutTheRightToAnyPriority()
    {
        // The fixture's folder stays readable and writable by the user given up to.
        std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::all);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
        rlimit limit{};
        getrlimit(RLIMIT_NICE, &limit);
        limit.rlim_cur = 0;
        if (setrlimit(RLIMIT_NICE, &limit) != 0 || setresuid(65534, 65534, 0) != 0)
            std::_Exit(2);
        StartAudio();
        std::vector<std::string> told;
        for (const std::string& line : m_errors.Lines())
            if (line.find("runs at nice") != std::string::npos)
                told.push_back(line);
        Systems().ShutdownAll();
        std::fprintf(stderr, "%zu line: %s\n", told.size(), told.empty() ? "" : told.front().c_str());
        // Back to root, to take the folder away.
        if (setresuid(0, 0, 0) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(m_dir.Path(), ignored);
        }
        std::_Exit(0);
    }
};

// A process that may not raise the sound engine's threads as far as they ask (here not at all:
// without the right to any priority, under RLIMIT_NICE 0) runs them as high as it may, and the
// start-up says so once in the log, of the thread that asked for the most: the audio thread, which
// fills the sound card's ring, asking for nice -20.
TEST_F(AudioWithoutPriority, AThreadRunningBelowItsPriorityIsSaidOnceInTheLog)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to give up the right to any priority";
    SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithoutTheRightToAnyPriority(), testing::ExitedWithCode(0),
        "1 line: The sound engine's thread SE::EventManage runs at nice [0-9-]+, not the -20 it asked for");
}

TEST_F(AudioTest, AMissingTestBankIsReportedOnceAndTheInitBanksEventsPlay)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), {{.event = "BeginMusic", .frequency = 500.0, .inInitBank = true}});
    ASSERT_FALSE(std::filesystem::exists(AudioDir() / "TestBank.bnk"));
    StartAudio();
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("AUDIO: SoundBank TestBank.bnk, Y U NO LOAD??")) << Reports();
    EXPECT_TRUE(GetAudio().IsRunning());
    SendGlobal("AudioEvent", String::FromLiteral("BeginMusic"));
    ASSERT_TRUE(Frames(20));
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    const RenderedWav mix = StopAndReadMix();
    EXPECT_NEAR(mix.Pitch(0, 2 * FrameLength, 18 * FrameLength), 500.0, 5.0);
}

TEST_F(AudioTest, TheBanksAreReadFromTheirPackage)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
    PackBanks(AudioDir());
    StartAudio();
    EXPECT_EQ(Reports(), "");
    SendGlobal("AudioEvent", String::FromLiteral("Play_goal"));
    ASSERT_TRUE(Frames(20));
    const RenderedWav mix = StopAndReadMix();
    EXPECT_NEAR(mix.Pitch(0, 2 * FrameLength, 18 * FrameLength), 1000.0, 10.0);
}

// A package cut short is reported; the loose banks beside it still load.
TEST_F(AudioTest, ACorruptPackageIsReportedAndTheLooseBanksLoad)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
    // Its header would be 16 bytes long, but the file ends with the size.
    TestSupport::WriteWholeFile(AudioDir() / "Audio.pck", std::string("SEPK\x10\0\0\0", 8));
    StartAudio();
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("AUDIO: Package Audio.pck, Y U NO LOAD??")) << Reports();
    EXPECT_TRUE(Posts("Play_goal"));
}

TEST_F(AudioTest, ACorruptBankIsReportedOnceAndKeepsNothing)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
    std::filesystem::resize_file(AudioDir() / "TestBank.bnk", 40);
    StartAudio();
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("TestBank.bnk, Y U NO LOAD??")) << Reports();
    EXPECT_FALSE(Posts("Play_goal"));
    EXPECT_TRUE(Frames(3));
}

// A base path that does not fit beside the other paths is refused: the banks are then looked up
// from the working directory.
TEST_F(AudioTest, ABasePathThatDoesNotFitLeavesTheBanksToTheWorkingDirectory)
{
    SE::Tools::GameToneBanks::Write(m_dir.Path(), DefaultToneEvents());
    Start();
    const std::u16string longPath(245, u'a');
    ASSERT_EQ(GetAudio().GetStack().LowLevelIO().SetAudioSrcPath(longPath.c_str()), SE::SE_Success);
    Systems().InitializeAll();
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("Sound engine path not set successfully.")) << Reports();
    EXPECT_TRUE(Posts("Play_goal"));
}

TEST_F(AudioTest, AFailedSoundEngineStartIsReportedOnceAndTheGameRunsSilent)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
    s_failOutput = true;
    const int threadsBefore = SoundThreads();
    StartAudio();
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("Could not initialize the Sound Engine.")) << Reports();
    EXPECT_FALSE(GetAudio().IsRunning());
    EXPECT_FALSE(SE::SoundEngine::IsInitialized());
    // Messages and frames reach nothing, and say nothing more.
    SendGlobal("AudioEvent", String::FromLiteral("Play_goal"));
    SendGlobal("AudioParam", String::FromLiteral("VolumeSetting"), 50.0f);
    EXPECT_TRUE(Frames(5));
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    Systems().ShutdownAll();
    EXPECT_EQ(SE::ISeStreamMgr::Get(), nullptr);
    EXPECT_FALSE(SE::MemoryMgr::IsInitialized());
    EXPECT_EQ(SoundThreads(), threadsBefore);
}

// A memory manager someone else started is not ours: nothing is started on it, and shutdown
// leaves it as it was.
TEST_F(AudioTest, AFailedMemoryManagerStopsTheStartAndIsLeftAlone)
{
    SE::Tools::GameToneBanks::Write(AudioDir(), DefaultToneEvents());
    const SE::SePoolTableSettings pools{4};
    ASSERT_EQ(SE::MemoryMgr::Init(&pools), SE::SE_Success);
    StartAudio();
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("Could not create the memory manager.")) << Reports();
    EXPECT_EQ(SE::ISeStreamMgr::Get(), nullptr);
    EXPECT_EQ(SE::MemoryMgr::GetNumPools(), 0);
    EXPECT_TRUE(Frames(2));
    Systems().ShutdownAll();
    EXPECT_TRUE(SE::MemoryMgr::IsInitialized());
    SE::MemoryMgr::Term();
}
