#include "GameToneBanks.h"

#include "BankItems.h"
#include "BankWriter.h"
#include "ToneBank.h"

#include "Api/SoundEngine.h"

namespace SE::Tools
{

namespace
{

// The tone's media, sound, action and event; n makes the ids unique across both banks.
void AddTone(BankDescription& bank, const GameTone& tone, uint32_t n)
{
    const uint32_t media = 0x1000 + n, sound = 0x2000 + n, action = 0x3000 + n;
    WavDescription wav = ToneDescription(tone.frequency);
    wav.data = SineMedia(tone.frequency, 48000, static_cast<uint32_t>(tone.seconds * 48000), 0.5);
    BankNodeParams params;
    params.outputBusId = GameToneBanks::MasterBus;
    params.positioning.overridesParent = true;
    params.positioning.is3D = tone.spatial;
    params.positioning.spatialize = tone.spatial;
    BankSourceRecord source = BankItems::InBankSource(media, bank.bankId);
    source.pluginId = BankItems::PcmCodec;
    bank.media.push_back({media, WriteWav(wav)});
    bank.items.push_back(BankItems::Sound(sound, source, params));
    bank.items.push_back(tone.stops ? BankItems::StopAction(action, sound) : BankItems::PlayAction(action, sound));
    bank.items.push_back(BankWriter::EventItem(SoundEngine::GetIDFromString(tone.event.c_str()), {action}));
}

} // namespace

bool GameToneBanks::Write(const std::filesystem::path& dir, const std::vector<GameTone>& tones)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    BankDescription init;
    init.bankId = SoundEngine::GetIDFromString("Init");
    init.items = {BankItems::Bus(MasterBus)};
    BankDescription test;
    test.bankId = SoundEngine::GetIDFromString("TestBank");
    uint32_t next = 1;
    for (const GameTone& tone : tones)
        AddTone(tone.inInitBank ? init : test, tone, next++);
    if (!BankWriter::WriteFile(init, dir / "Init.bnk"))
        return false;
    return test.items.empty() || BankWriter::WriteFile(test, dir / "TestBank.bnk");
}

} // namespace SE::Tools
