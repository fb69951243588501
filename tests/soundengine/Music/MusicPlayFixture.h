#pragma once
// Music heard in the step-mode WAV: segments of tone tracks (one pitch each, so that every segment
// is found by sample and pitch), the events that play them, the voices' recorded starts, and the
// music callbacks with the frames they came in.
#include "MusicTestSupport.h"
#include "RenderedWav.h"

#include "Events/SeCallback.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Music/Contexts/CSeChainedSegmentsBase.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/CSeScheduledItem.h"
#include "ToneBank.h"

#include <mutex>
#include <string>

using namespace SE;
using namespace SE::Tools;

// The notifications are one record for every test file that includes this fixture: the
// fixture's functions are shared between them.
namespace MusicPlayRecord
{
struct Notification
{
    SeUInt32 type;
    SeUInt32 frame;
    SeUInt32 cueId;
    std::string cueName; // a user cue's
};

inline std::mutex g_mutex;
inline std::vector<Notification> g_notifications;

inline void Record(SeUInt32 type, void* info)
{
    Notification n{type, CSeAudioClock::FrameCounter(), 0, {}};
    if (type & 0x7F00)
    {
        const auto* sync = static_cast<SeMusicSyncCallbackInfo*>(info);
        n.cueId = sync->userCueId;
        // The name lives only as long as the callback.
        n.cueName = sync->userCueName ? sync->userCueName : "";
    }
    std::lock_guard<std::mutex> guard(g_mutex);
    g_notifications.push_back(n);
}
} // namespace MusicPlayRecord
using namespace MusicPlayRecord;

namespace
{
constexpr SeUniqueID SegmentA = 0x500;
constexpr SeUniqueID TrackA = 0x600;
constexpr SeUniqueID TrackB = 0x601;
constexpr SeUniqueID MediaA = 0x3101;
constexpr SeUniqueID MediaB = 0x3102;
constexpr SeUniqueID SegmentB = 0x501;
constexpr SeUniqueID Playlist = 0x520;
constexpr SeUniqueID PlayA = 0x710;
constexpr SeUniqueID PlayList = 0x711;
constexpr SeGameObjectID Object = 1;

// 48 kHz, 120 bpm 4/4: pre-entry 500 ms, two bars, post-exit 250 ms, user cue "C1" at entry +
// 120,000 samples.
constexpr double DurationMs = 4750.0;
const std::vector<double> CuesMs = {500.0, 3000.0, 4500.0};
constexpr uint32_t DurationSamples = 228000;
constexpr uint32_t Entry = 24000;
constexpr uint32_t Beat = 24000;
constexpr uint32_t UserCue = 144000;
constexpr uint32_t Exit = 216000;

BankMusicClip ToneClip(double playAtMs, double sourceMs)
{
    BankMusicClip clip;
    clip.sourceId = 1;
    clip.playAtMs = playAtMs;
    clip.sourceMs = sourceMs;
    return clip;
}

BankMusicTrack ToneTrack(SeUniqueID media, std::vector<BankMusicClip> clips)
{
    BankMusicTrack track = BankMusicTrack::PcmTone(media, 0.0);
    for (BankMusicClip& clip : clips)
        clip.sourceId = media;
    track.clips = std::move(clips);
    return track;
}
} // namespace

class MusicPlayTest : public MusicTest
{
protected:
    void SetUp() override
    {
        MusicTest::SetUp();
        LEngine::SetRecorder(nullptr);
        std::lock_guard<std::mutex> guard(g_mutex);
        g_notifications.clear();
    }

    // Segment A with the tracks given, each with its own tone, and the event that plays it.
    void LoadA(const std::vector<std::pair<SeUniqueID, BankMusicTrack>>& tracks,
        const std::vector<std::pair<SeUniqueID, std::vector<uint8_t>>>& media, std::vector<BankItem> extra = {})
    {
        BankDescription bank;
        bank.items = std::move(extra);
        std::vector<uint32_t> children;
        for (const auto& [id, track] : tracks)
            children.push_back(id);
        // Children come before their parent.
        for (const auto& [id, track] : tracks)
            bank.items.push_back(BankMusicItems::MusicTrack(id, track));
        bank.items.push_back(Segment(SegmentA, DurationMs, CuesMs, children));
        bank.items.push_back(BankItems::PlayAction(0x411, SegmentA));
        bank.items.push_back(BankWriter::EventItem(PlayA, {0x411}));
        for (const auto& [id, wav] : media)
            bank.media.push_back({id, wav});
        ASSERT_EQ(Load("A", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
    }

    static std::vector<uint8_t> Tone(double frequency, uint32_t frames)
    {
        WavDescription wav = ToneDescription(frequency);
        wav.data = SineMedia(frequency, 48000, frames, 0.5);
        wav.markers.clear();
        return WriteWav(wav);
    }

    // Posts A, waits for the post to have run, and answers the frame its music starts in.
    SePlayingID PostA(SeUInt32 flags) { return Post(PlayA, flags); }

    // The engine and the music again after StopAndRead, real voices rendering, for a test's next
    // case.
    void Restart(SeMusicSettings* settings = nullptr)
    {
        Start();
        LEngine::SetRecorder(nullptr);
        StartMusic(settings);
    }

    // Stops the music while frames still render, so that its contexts can leave, then the engine.
    RenderedWav StopAndRead()
    {
        SoundEngine::StopAll();
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(2));
        MusicEngine::Term();
        Stop();
        return RenderedWav::Read(s_wavPath);
    }

    static std::vector<Notification> Notifications()
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        return g_notifications;
    }

    // The frame of the music's timeline that holds the sample.
    SeUInt32 FrameOf(uint32_t sample) const { return m_firstFrame + sample / CSeAudioClock::FrameLength; }

    // The last sample that is not silent, on any channel.
    static size_t LastSound(const RenderedWav& wav)
    {
        for (size_t f = wav.Frames(); f-- > 0;)
            for (unsigned c = 0; c < wav.channels; ++c)
                if (wav.At(f, c) != 0)
                    return f;
        return wav.Frames();
    }

    // Segments A and B, each with one tone track (1000 and 500 Hz) from start to end, and the
    // playlist over them with the rule and stingers given; the event plays the playlist. Extra
    // items (children first) and media join the bank.
    void LoadPlaylist(const BankPlaylistItem& root, const BankMusicRule& rule,
        std::vector<BankMusicStinger> stingers = {}, std::vector<BankItem> extra = {},
        std::vector<BankMedia> media = {})
    {
        BankDescription bank;
        bank.items = std::move(extra);
        bank.items.push_back(BankMusicItems::MusicTrack(TrackA, ToneTrack(MediaA, {ToneClip(0, DurationMs)})));
        bank.items.push_back(BankMusicItems::MusicTrack(TrackB, ToneTrack(MediaB, {ToneClip(0, DurationMs)})));
        bank.items.push_back(Segment(SegmentA, DurationMs, CuesMs, {TrackA}));
        bank.items.push_back(Segment(SegmentB, DurationMs, CuesMs, {TrackB}));
        bank.items.push_back(BankMusicItems::MusicPlaylist(
            Playlist, MusicNode(Meter120(), {SegmentA, SegmentB}, std::move(stingers)), {rule}, root));
        bank.items.push_back(BankItems::PlayAction(0x412, Playlist));
        bank.items.push_back(BankWriter::EventItem(PlayList, {0x412}));
        bank.media = std::move(media);
        bank.media.push_back({MediaA, Tone(1000.0, DurationSamples)});
        bank.media.push_back({MediaB, Tone(500.0, DurationSamples)});
        ASSERT_EQ(Load("List", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
    }

    SePlayingID Post(SeUniqueID event, SeUInt32 flags)
    {
        const SePlayingID id = SoundEngine::PostEvent(event, Object, flags, &Record, nullptr);
        EXPECT_NE(id, SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        m_firstFrame = Frame();
        return id;
    }

    // The recorded voice starts: the sound, and the sample of the music's timeline it sounds from.
    std::vector<std::pair<SeUniqueID, int64_t>> Starts()
    {
        std::vector<std::pair<SeUniqueID, int64_t>> starts;
        for (const RecordedCommand& c : m_log.Commands())
            if (c.command == LEngine::SeLECommand_Play)
                starts.emplace_back(
                    c.sound, static_cast<int64_t>(c.frame - m_firstFrame) * CSeAudioClock::FrameLength + c.startOffset);
        return starts;
    }

    // The first sample of each voice of the sound.
    std::vector<int64_t> StartsOf(SeUniqueID sound)
    {
        std::vector<int64_t> starts;
        for (const auto& [id, at] : Starts())
            if (id == sound)
                starts.push_back(at);
        return starts;
    }

    // Posts the event, lets it run until its first voices have started, and stops everything: the
    // voices that started.
    std::vector<std::pair<SeUniqueID, int64_t>> StartsOfOnePlay(SeUniqueID event)
    {
        m_log.Clear();
        Post(event, 0);
        EXPECT_TRUE(Pump(4));
        std::vector<std::pair<SeUniqueID, int64_t>> starts = Starts();
        SoundEngine::StopAll();
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(2));
        return starts;
    }

    static size_t Count(SeUInt32 type)
    {
        size_t count = 0;
        for (const Notification& n : Notifications())
            count += n.type == type;
        return count;
    }

    SeUInt32 m_firstFrame = 0;
};
