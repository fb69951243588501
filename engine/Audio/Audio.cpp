#include "Audio/Audio.h"

#include "Audio/AudioFootsteps.h"
#include "Audio/AudioListener.h"
#include "Audio/AudioObject.h"
#include "Audio/SoundReports.h"
#include "Engine/Engine.h"
#include "Engine/EngineMessages.h"
#include "Meta/MetaClassBuilder.h"

#include "Api/SoundEngine.h"

namespace Orlavane {

namespace {

void RegisterAudioMeta(MetaData* meta)
{
    RegisterSystemType<Audio>(meta);
    MetaClassBuilder<Audio> c(meta);
    LF_META_MEMBER(c, m_bankInit, 0);
    GetMetaData<AudioObject>();
    GetMetaData<AudioListener>();
    GetMetaData<AudioFootsteps>();
}

// "AudioEvent": the name argument after the sender.
void HearGlobalEvent(Audio* audio, const RefVariant&, const RefVariant& name)
{
    audio->PostEvent(name, Audio::GlobalObject);
}

}

LF_META_DEFINE(Audio, "Audio", RegisterAudioMeta)

Audio::Audio()
{
    // Every slot starts with the empty name, and so with its id.
    const u32 empty = SE::SoundEngine::GetIDFromString("");
    for (u32& id : m_eventIds)
        id = empty;
}

Audio::~Audio()
{
    Shutdown();
}

void Audio::Initialize()
{
    m_stack.Start();
    if (IsRunning())
        RegisterListedObjects();
    Engine* engine = Engine::Instance();
    if (!engine)
        return;
    // Sent every frame: the send calls the handler straight with its name slot, and the handler
    // reads it as it comes.
    Listen(
        engine, String::FromLiteral(EngineMessages::AudioEvent), VariantFunction::BindPointer<&HearGlobalEvent>(this));
    Listen(engine, String::FromLiteral(EngineMessages::AudioEventStr),
        VariantFunction::BindLambda([this](Object*, const String& name) { PostEvent(name, GlobalObject); }));
    Listen(engine, String::FromLiteral(EngineMessages::AudioParam),
        VariantFunction::BindLambda(
            [this](Object*, StringRange name, const RefVariant& value) { SetParameter(name, value); }));
    Listen(engine, String::FromLiteral("AudioParamJS"),
        VariantFunction::BindLambda(
            [this](Object*, const String& name, const RefVariant& value) { SetParameter(name.Range(), value); }));
}

void Audio::Update()
{
    SoundReports::Print();
    if (!IsRunning())
        return;
    SendListenerPositions();
    SendObjectPositions();
    for (AudioFootsteps* footsteps : m_footsteps)
        footsteps->Follow(*this);
    SE::SoundEngine::RenderAudio();
}

void Audio::Shutdown()
{
    if (IsRunning())
        m_speech.ForgetAll();
    m_stack.Stop();
}

Audio* Audio::Find()
{
    Engine* engine = Engine::Instance();
    SystemManager* systems = engine ? engine->GetSystemManager() : nullptr;
    return systems ? systems->FindSystem<Audio>() : nullptr;
}

Audio* Audio::Running()
{
    Audio* audio = Find();
    return audio && audio->IsRunning() ? audio : nullptr;
}

}
