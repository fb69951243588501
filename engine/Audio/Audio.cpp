#include "Audio/Audio.h"

#include "Engine/Engine.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterAudioMeta(MetaData* meta)
{
    RegisterSystemType<Audio>(meta);
    meta->Set(new MetaClass);
}

}

LF_META_DEFINE(Audio, "Audio", RegisterAudioMeta)

void Audio::Initialize()
{
    if (Engine* engine = Engine::Instance())
        Listen(engine, String::FromLiteral("AudioEvent"),
            VariantFunction::BindLambda([this](Object*, StringRange eventName) { OnAudioEvent(eventName); }));
}

void Audio::OnAudioEvent(StringRange)
{
}

}
