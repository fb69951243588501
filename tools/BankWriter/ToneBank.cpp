#include "ToneBank.h"

#include "BankWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace SE::Tools
{

std::vector<uint8_t> SineMedia(double frequency, uint32_t rate, uint32_t frames, double amplitude)
{
    std::vector<uint8_t> data(static_cast<size_t>(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i)
    {
        const double value = amplitude * 32768.0 * std::sin(2.0 * M_PI * frequency * i / rate);
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
        data[2 * i] = static_cast<uint8_t>(sample & 0xFF);
        data[2 * i + 1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    }
    return data;
}

WavDescription ToneDescription(double frequency)
{
    WavDescription wav;
    wav.channels = 1;
    wav.channelMask = 4;
    wav.sampleRate = 48000;
    wav.data = SineMedia(frequency, 48000, 48000, 0.5);
    return wav;
}

BankDescription ToneBank::InitBank()
{
    BankDescription init;
    init.bankId = 1;
    init.items = {BankItems::Bus(MasterBus)};
    return init;
}

bool ToneBank::WriteInit(const std::filesystem::path& file)
{
    return BankWriter::WriteFile(InitBank(), file);
}

std::string ToneBank::Write(const std::filesystem::path& dir, const BankEffectObject* insert)
{
    if (!WriteInit(dir / "Init.bnk"))
        return {};

    WavDescription wav = ToneDescription();
    wav.markers = {{1, 1000, "first"}, {2, 20000, "second"}, {3, 40000, "third"}};
    BankNodeParams sound;
    sound.outputBusId = MasterBus;
    sound.positioning.overridesParent = true;
    sound.properties = {BankProperty::Float(13, 0.0f)};
    if (insert)
        sound.effects = {BankEffect{0, Insert, false, false}};
    BankSourceRecord source = BankItems::InBankSource(Media, 2);
    source.pluginId = BankItems::PcmCodec;
    BankDescription game;
    game.bankId = 2;
    game.media = {{Media, WriteWav(wav)}};
    game.items = {BankItems::Sound(Sound, source, sound), BankItems::PlayAction(0x401, Sound),
        BankWriter::EventItem(PlayEvent, {0x401})};
    if (insert)
        game.items.insert(game.items.begin(), BankItems::CustomEffect(Insert, *insert));
    if (!BankWriter::WriteFile(game, dir / "Game.bnk"))
        return {};

    const std::string script = (dir / "tone.txt").string();
    std::ofstream out(script);
    out << "bank " << (dir / "Init.bnk").string() << "\nbank " << (dir / "Game.bnk").string() << "\npost " << PlayEvent
        << "\nuntil-idle 200\nrender 2\n";
    out.close();
    return out ? script : std::string();
}

}
