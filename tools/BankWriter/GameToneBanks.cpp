#include "GameToneBanks.h"

#include "BankItems.h"
#include "BankWriter.h"
#include "ToneBank.h"

#include "Api/SoundEngine.h"

#include <map>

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
    if (!tone.lineFor.empty())
        return;
    bank.items.push_back(tone.stops ? BankItems::StopAction(action, sound) : BankItems::PlayAction(action, sound));
    bank.items.push_back(BankWriter::EventItem(SoundEngine::GetIDFromString(tone.event.c_str()), {action}));
}

// The dialogue events of the tones that are lines, each of one argument: a root and its leaves in
// the order of their values' ids.
void AddDialogues(BankDescription& bank, const std::vector<GameTone>& tones)
{
    std::map<std::string, std::map<uint32_t, uint32_t>> lines; // event, then value id to sound
    for (uint32_t n = 1; n <= tones.size(); ++n)
    {
        const GameTone& tone = tones[n - 1];
        if (!tone.lineFor.empty() && !tone.inInitBank)
            lines[tone.event][tone.lineFor == "*" ? 0 : SoundEngine::GetIDFromString(tone.lineFor.c_str())] =
                0x2000 + n;
    }
    for (const auto& [event, leaves] : lines)
    {
        BankDialogueEvent dialogue;
        dialogue.arguments = {SoundEngine::GetIDFromString("Line")};
        dialogue.tree.push_back(BankDialogueNode::Branch(0, 1, static_cast<uint16_t>(leaves.size())));
        for (const auto& [value, sound] : leaves)
            dialogue.tree.push_back(BankDialogueNode::Leaf(value, sound));
        bank.items.push_back(BankItems::DialogueEvent(SoundEngine::GetIDFromString(event.c_str()), dialogue));
    }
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
    AddDialogues(test, tones);
    if (!BankWriter::WriteFile(init, dir / "Init.bnk"))
        return false;
    return test.items.empty() || BankWriter::WriteFile(test, dir / "TestBank.bnk");
}

} // namespace SE::Tools
