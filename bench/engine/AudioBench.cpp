// The audio system's two paths that run every frame. AudioEventMessage: "AudioEvent" sent through
// the engine's messager to a posted event, against posting the event by name directly.
// AudioPositions: one audio update over 1,000 sound-emitting objects, a tenth of them moving, and
// two listeners, against sending every object's position every frame in a plain loop.
#include "Audio/Audio.h"
#include "Audio/AudioListener.h"
#include "Audio/AudioObject.h"
#include "Audio/SoundFrame.h"
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Transform.h"
#include "Meta/MetaStartup.h"
#include "Meta/Messaging/Messager.h"
#include "Resource/ResourceManager.h"

#include "Api/SoundEngine.h"
#include "GameToneBanks.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "Memory/SeNew.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

constexpr int ObjectCount = 1000;
// The command ring is drained every this many posts, on both sides.
constexpr int PostsPerFrame = 64;

std::string s_mixPath;

SE::CSeAudioOutput* MakeOutput(const SE::SePlatformInitSettings&)
{
    return SE::SeNew<SE::CSeFileOutput>(
        g_LEngineDefaultPoolId, s_mixPath.c_str(), 3u, SE::CSeAudioClock::SampleRate(), false);
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A data tree in a scratch folder, entered: the audio system alone, prototypes of an ear and a
// silent emitter, and banks where "Tick" stops a sound that never plays (its playing id ends at once).
void EnterDataTree()
{
    char pattern[] = "/tmp/lf-audio-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    static const std::filesystem::path root(pattern);
    std::atexit([] { std::filesystem::remove_all(root); });
    std::filesystem::current_path(root);
    Write(root / "Resources/Extensions.ext", "Extensions = { .trr = TrrResource, }");
    const std::filesystem::path data = root / "Resources/Default";
    Write(data / "DefaultComponents.trr", "resource = { StringArray = [ ], }");
    Write(data / "Systems.trr", "resource = { StringArray = [ Audio ], }");
    Write(data / "Audio.trr", "resource = { Audio = { }, }");
    Write(data / "MainSpace.trr", "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, }, }");
    Write(data / "Ear.trr", "resource = { GameObjectPrototype = { Transform = { }, AudioListener = { }, }, }");
    Write(data / "Emitter.trr", "resource = { GameObjectPrototype = { Transform = { }, AudioObject = { }, }, }");
    SE::Tools::GameToneBanks::Write(root / "Resources/Audio", {{.event = "Tick", .stops = true}});
    s_mixPath = (root / "mix.wav").string();
}

// The engine over the data tree with its audio started, once per program.
Engine& StartedEngine()
{
    static Engine* engine = [] {
        EnterDataTree();
        StartMeta();
        static ResourceManager resources(String::FromLiteral("./Resources"));
        ResourceManager::SetInstance(&resources);
        SE::LEngine::SetOutputFactory(&MakeOutput);
        Engine* made = new Engine;
        made->Initialize();
        made->GetSystemManager()->InitializeAll();
        return made;
    }();
    return *engine;
}

// The objects of the positions benchmark: made on first use and kept.
std::vector<GameObject*>& Emitters()
{
    static std::vector<GameObject*> emitters = [] {
        Engine& engine = StartedEngine();
        GameObjectManager* objects = engine.GetObjectManager();
        for (int i = 0; i < 2; ++i)
            objects->Create(String::FromLiteral("Ear"), nullptr, String::FromLiteral("Ear"));
        std::vector<GameObject*> made;
        for (int i = 0; i < ObjectCount; ++i)
            made.push_back(objects->Create(String::FromLiteral("Emitter"), nullptr, String::FromLiteral("Emitter")));
        return made;
    }();
    return emitters;
}

// Moves every tenth emitter between two spots, as a frame of the game would.
void MoveATenth(std::vector<GameObject*>& emitters, int frame)
{
    const float x = static_cast<float>(frame & 1);
    for (std::size_t i = 0; i < emitters.size(); i += 10)
        emitters[i]->Get<Transform>()->SetPosition(Vector(x, 1.0f, static_cast<float>(i), 1.0f));
}

void AudioEventMessage_Ours(benchmark::State& state)
{
    Messager* messager = GetMessager(&StartedEngine());
    if (SE::SoundEngine::PostEvent("Tick", Audio::GlobalObject) == SE::SE_INVALID_PLAYING_ID)
        state.SkipWithError("the event is not loaded");
    String name = String::FromLiteral("Tick");
    int posts = 0;
    for (auto _ : state) {
        messager->Send(StringRange("AudioEvent"), name);
        if (++posts % PostsPerFrame == 0)
            SE::SoundEngine::RenderAudio();
    }
}

void AudioEventMessage_DirectPost(benchmark::State& state)
{
    StartedEngine();
    int posts = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SE::SoundEngine::PostEvent("Tick", Audio::GlobalObject));
        if (++posts % PostsPerFrame == 0)
            SE::SoundEngine::RenderAudio();
    }
}

void AudioPositions_Ours(benchmark::State& state)
{
    std::vector<GameObject*>& emitters = Emitters();
    Audio* audio = StartedEngine().GetSystemManager()->GetSystem<Audio>();
    int frame = 0;
    for (auto _ : state) {
        MoveATenth(emitters, ++frame);
        audio->Update();
    }
}

void AudioPositions_PlainLoop(benchmark::State& state)
{
    std::vector<GameObject*>& emitters = Emitters();
    Audio* audio = StartedEngine().GetSystemManager()->GetSystem<Audio>();
    int frame = 0;
    for (auto _ : state) {
        MoveATenth(emitters, ++frame);
        for (std::size_t i = 0; i < audio->GetListeners().Size(); ++i) {
            Transform* transform = audio->GetListeners()[i]->GetSibling<Transform>();
            const Matrix& world = transform->GetWorldMatrix();
            SE::SoundEngine::SetListenerPosition(
                {SoundFront(world), SoundTop(world), ToSoundFrame(transform->GetPosition())},
                static_cast<SE::SeUInt32>(i));
        }
        for (GameObject* emitter : emitters) {
            Transform* transform = emitter->Get<Transform>();
            SE::SoundEngine::SetPosition(emitter->Get<AudioObject>()->SoundObjectId(),
                {ToSoundFrame(transform->GetPosition()), SoundFront(transform->GetWorldMatrix())});
        }
        SE::SoundEngine::RenderAudio();
    }
}

}

BENCHMARK(AudioEventMessage_Ours);
BENCHMARK(AudioEventMessage_DirectPost);
BENCHMARK(AudioPositions_Ours);
BENCHMARK(AudioPositions_PlainLoop);

BENCHMARK_MAIN();
