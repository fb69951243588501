// fuzz-target-of: engine
// The four audio messages with fuzzed names and values sent to a started audio system over a bank
// of a few events: nothing crashes, an unknown name posts nothing, and shutdown leaves no pool and
// no sound-engine thread behind. The input is a run of messages: a kind byte, a name length (two
// bytes), the name, and an eight-byte double value.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Audio/Audio.h"
#include "Engine/Engine.h"
#include "Meta/Messaging/Messager.h"

#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "Events/CSePlayingIdMgr.h"
#include "GameToneBanks.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace AudioMessagesCases {

using namespace Orlavane;

namespace {

const char* const Known[] = {"Play_goal", "Jump"};

std::string s_mixPath;

SE::CSeAudioOutput* MakeOutput(const SE::SePlatformInitSettings&)
{
    return SE::SeNew<SE::CSeFileOutput>(
        g_LEngineDefaultPoolId, s_mixPath.c_str(), 3u, SE::CSeAudioClock::SampleRate(), false);
}

void Prepare()
{
    static bool done = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-audio-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Audio ], }"},
                {"Audio.trr", "resource = { Audio = { }, }"},
                {"MainSpace.trr", "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, }, }"}});
        SE::Tools::GameToneBanks::Write(
            std::filesystem::current_path() / "Resources/Audio", {{Known[0], 440.0}, {Known[1], 880.0}});
        s_mixPath = (std::filesystem::current_path() / "mix.wav").string();
        SE::LEngine::SetOutputFactory(&MakeOutput);
        return true;
    }();
    (void)done;
}

bool IsKnown(const std::string& name)
{
    for (const char* known : Known)
        if (SE::SoundEngine::GetIDFromString(known) == SE::SoundEngine::GetIDFromString(name.c_str()))
            return true;
    return false;
}

}

LF_FUZZ_TARGET(AudioMessages, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    Prepare();
    {
        Engine engine;
        engine.Initialize();
        engine.GetSystemManager()->InitializeAll();
        Audio* audio = engine.GetSystemManager()->GetSystem<Audio>();
        FuzzSetup::Check(audio && audio->IsRunning());
        Messager* messager = GetMessager(&engine);
        std::size_t at = 0;
        while (at + 3 <= size) {
            const uint8_t kind = data[at] % 4;
            const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
            std::string name(reinterpret_cast<const char*>(data + at + 3), length);
            at += 3 + length;
            double value = 0.0;
            if (at + 8 <= size)
                std::memcpy(&value, data + at, 8);
            at += 8;
            String text = name.empty() ? String() : String::FromRange(StringRange(name.data(), &name.back()));
            const SE::SeUInt32 playingBefore = SE::g_pPlayingIdMgr->Count();
            switch (kind) {
            case 0:
                messager->Send(StringRange("AudioEvent"), text);
                break;
            case 1:
                messager->Send(StringRange("AudioEventStr"), text);
                break;
            case 2:
                messager->Send(StringRange("AudioParam"), text, value);
                break;
            default:
                messager->Send(StringRange("AudioParamJS"), text, value);
                break;
            }
            // Only a name a bank knows gets a playing id.
            if (kind < 2 && !IsKnown(name))
                FuzzSetup::Check(SE::g_pPlayingIdMgr->Count() <= playingBefore);
            audio->Update();
        }
        static_cast<SE::CSeFileOutput*>(SE::LEngine::CurrentOutput())->Grant(2);
        audio->Update();
        engine.GetSystemManager()->ShutdownAll();
        FuzzSetup::Check(!SE::MemoryMgr::IsInitialized() && !SE::SoundEngine::IsInitialized());
    }
    return 0;
}

} // namespace AudioMessagesCases
