#include "MusicToneBank.h"

#include "BankWriter.h"
#include "MusicItems.h"
#include "ToneBank.h"

#include "Base/SeIdFromString.h"
#include "Music/SeMusicTypes.h"

#include <fstream>

namespace SE::Tools
{

namespace
{
constexpr uint32_t PlaylistId = 0x520;
constexpr uint32_t SwitchId = 0x540;
constexpr double SegmentMs = 2 * MusicToneBank::BarMs;

uint32_t Id(const char* name)
{
    return SoundEngine::GetIDFromString(name);
}

BankMusicNode Node(std::vector<uint32_t> children = {}, std::vector<BankMusicStinger> stingers = {})
{
    return BankMusicNode::At120(ToneBank::MasterBus, std::move(children), std::move(stingers));
}

// A segment of one track playing a tone from its entry to its exit, with the user cue "second bar"
// when it is longer than a bar; the tone's media goes into the bank.
void AddToneSegment(BankDescription& bank, uint32_t segment, double frequency, double ms)
{
    const uint32_t track = segment + 0x100;
    const uint32_t media = segment + 0x3000;
    const auto frames = static_cast<uint32_t>(ms * 48);
    WavDescription wav = ToneDescription(frequency);
    wav.data = SineMedia(frequency, 48000, frames, 0.5);
    bank.media.push_back({media, WriteWav(wav)});
    bank.items.push_back(BankMusicItems::MusicTrack(track, BankMusicTrack::PcmTone(media, ms)));
    std::vector<BankMusicCue> cues = {{0xC0, 0.0, "entry"}, {0xC1, ms, "exit"}};
    if (ms > MusicToneBank::BarMs)
        cues.insert(cues.begin() + 1, {MusicToneBank::SecondBarCue, MusicToneBank::BarMs, "second bar"});
    bank.items.push_back(BankMusicItems::MusicSegment(segment, Node({track}), ms, cues));
}
} // namespace

std::string MusicToneBank::Write(const std::filesystem::path& dir)
{
    if (!ToneBank::WriteInit(dir / "Init.bnk"))
        return {};
    constexpr uint32_t A = 0x501, B = 0x502, C = 0x503, S = 0x504;
    BankDescription music;
    music.bankId = 3;
    AddToneSegment(music, A, FrequencyA, SegmentMs);
    AddToneSegment(music, B, FrequencyB, SegmentMs);
    AddToneSegment(music, C, FrequencyC, SegmentMs);
    AddToneSegment(music, S, FrequencyS, BarMs / 4);
    music.items.push_back(BankMusicItems::MusicPlaylist(PlaylistId, Node({A, B}), {BankMusicRule{}},
        BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(A), BankPlaylistItem::Segment(B)}, 2)));
    // The music enters from silence at once; the mood turns at the next bar.
    BankMusicRule enter;
    enter.syncType = SeMusicSync_Immediate;
    BankMusicRule turn;
    turn.source = PlaylistId;
    turn.syncType = SeMusicSync_NextBar;
    turn.playPostExit = false;
    BankMusicSwitch mood;
    mood.groupId = Id("Mood");
    mood.map = {{Id("Calm"), PlaylistId}, {Id("Tense"), C}};
    music.items.push_back(BankMusicItems::MusicSwitch(
        SwitchId, Node({PlaylistId, C}, {{Id("Hit"), S, SeMusicSync_NextBeat, 0, 1000, 0}}), {enter, turn}, mood));
    music.items.push_back(BankItems::PlayAction(0x414, SwitchId));
    music.items.push_back(BankWriter::EventItem(Id("PlayMusic"), {0x414}));
    if (!BankWriter::WriteFile(music, dir / "Music.bnk"))
        return {};

    const std::string script = (dir / "music.txt").string();
    std::ofstream out(script);
    out << "bank " << (dir / "Init.bnk").string() << "\nbank " << (dir / "Music.bnk").string()
        << "\nswitch Mood Calm\npost PlayMusic\nrender " << TriggerBuffer << "\ntrigger Hit\nrender "
        << SwitchBuffer - TriggerBuffer << "\nswitch Mood Tense\nrender 250\nstopall\nrender 4\n";
    out.close();
    return out ? script : std::string();
}

}
