// A clip whose media streams from its own file through the game's low-level I/O: its voice is made
// the track's look-ahead before the clip's musical start, so that the stream buffers meanwhile,
// and it first sounds on the very sample an in-memory clip does. A source whose beginning is
// prefetched in the bank needs no look-ahead; a streamed clip at the segment's very start delays
// the whole music by it. The music engine's look-ahead ratio scales every track's.
#include "MusicPlayFixture.h"

#include "LowerEngine/ISeVoiceLog.h"
#include "Streaming/ISeAutoStream.h"
#include "Streaming/ISeStreamMgr.h"

namespace
{
// The track's look-ahead of 100 ms.
constexpr int64_t LookAhead = 4800;

// The frame in which the first voice of each sound was made (waiting for its stream or started).
class VoiceMadeLog final : public ISeVoiceLog
{
public:
    void OnVoiceStarted(SePlayingID, SeUniqueID sound) override { Made(sound); }
    void OnVoiceStopped(SePlayingID, SeUniqueID) override {}
    void OnVoiceWaiting(SePlayingID, SeUniqueID sound) override { Made(sound); }

    int64_t FrameOf(SeUniqueID sound)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& [id, frame] : m_made)
            if (id == sound)
                return frame;
        return -1;
    }

private:
    void Made(SeUniqueID sound)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_made.emplace_back(sound, CSeAudioClock::FrameCounter());
    }

    std::mutex m_mutex;
    std::vector<std::pair<SeUniqueID, int64_t>> m_made;
};

// Stands in front of the stream manager and keeps the last automatic stream made, so that the test
// can wait, between frames, until that stream has read all it wants: frames are rendered as fast
// as they are granted, far faster than the look-ahead's real time. The stream lives as long as
// its voice; it is asked only while the voice waits for its clip.
class StreamWatch final : public ISeStreamMgr
{
public:
    StreamWatch() : m_real(Get()) { m_pStreamMgr = this; }
    ~StreamWatch() override { m_pStreamMgr = m_real; }

    // The last stream holds what its source last asked it to buffer, or all it can read.
    bool Settled()
    {
        ISeAutoStream* stream = m_last;
        SeUInt32 buffered = 0;
        const SERESULT status = stream ? stream->QueryBufferingStatus(buffered) : SE_Fail;
        return status == SE_NoMoreData || (status == SE_DataReady && buffered >= stream->GetNominalBuffering());
    }

    SERESULT Destroy() override
    {
        ISeStreamMgr* real = m_real;
        m_real = nullptr;
        return real ? real->Destroy() : SE_Fail;
    }
    void* GetStreamMgrProfile() override { return nullptr; }
    SERESULT CreateStdById(SeFileID id, SeFileOpenFlags* flags, SeOpenMode mode, ISeStdStream*& out, bool sync) override
    {
        return m_real->CreateStdById(id, flags, mode, out, sync);
    }
    SERESULT CreateStdByName(
        const SeWChar* name, SeFileOpenFlags* flags, SeOpenMode mode, ISeStdStream*& out, bool sync) override
    {
        return m_real->CreateStdByName(name, flags, mode, out, sync);
    }
    SERESULT CreateAutoById(SeFileID id, SeFileOpenFlags* flags, const SeAutoStmHeuristics& heuristics,
        SeAutoStmBufSettings* settings, ISeAutoStream*& out, bool sync) override
    {
        return Keep(m_real->CreateAutoById(id, flags, heuristics, settings, out, sync), out);
    }
    SERESULT CreateAutoByName(const SeWChar* name, SeFileOpenFlags* flags, const SeAutoStmHeuristics& heuristics,
        SeAutoStmBufSettings* settings, ISeAutoStream*& out, bool sync) override
    {
        return Keep(m_real->CreateAutoByName(name, flags, heuristics, settings, out, sync), out);
    }

private:
    SERESULT Keep(SERESULT result, ISeAutoStream* const& stream)
    {
        if (result == SE_Success)
            m_last = stream;
        return result;
    }

    ISeStreamMgr* m_real;
    std::atomic<ISeAutoStream*> m_last{nullptr};
};
} // namespace

class MusicStreamedClipTest : public MusicPlayTest
{
protected:
    enum class Storage
    {
        InMemory,
        Streamed,
        PrefetchedHead,
    };

    void TearDown() override
    {
        LEngine::SetVoiceLog(nullptr);
        MusicPlayTest::TearDown();
    }

    // Segment A with one 1000 Hz clip at clipStart samples on a track with 100 ms look-ahead; the
    // clip's media in the bank, in its own file, or in its own file with its head in the bank.
    void LoadClip(Storage storage, int64_t clipStart)
    {
        const BankMedia file{MediaA, Tone(1000.0, 24000)};
        BankMusicTrack track = ToneTrack(MediaA, {ToneClip(static_cast<double>(clipStart) / 48.0, 500.0)});
        track.lookAheadMs = 100;
        std::vector<std::pair<SeUniqueID, std::vector<uint8_t>>> media;
        if (storage == Storage::InMemory)
        {
            media.emplace_back(file.mediaId, file.bytes);
        }
        else
        {
            ASSERT_TRUE(BankWriter::WriteStreamedMedia(file, m_dir.Path()));
            BankSourceRecord& source = track.sources[0];
            source.streamType = storage == Storage::Streamed ? 1 : 2;
            if (storage == Storage::PrefetchedHead)
            {
                // The header and the tone's first 8,000 samples.
                std::vector<uint8_t> head(file.bytes.begin(), file.bytes.end() - 32000);
                source.inMemorySize = static_cast<uint32_t>(head.size());
                media.emplace_back(file.mediaId, std::move(head));
            }
        }
        LoadA({{TrackA, track}}, media);
    }
};

TEST_F(MusicStreamedClipTest, AStreamedClipsVoiceIsMadeItsLookAheadEarlyAndFirstSoundsOnTheClipsSample)
{
    // Samples from the frame the music starts in.
    struct Case
    {
        Storage storage;
        int64_t clipStart; // from A's first sample
        int64_t voiceMadeAt;
        int64_t firstSound;
        SeInt32 lookAheadMs; // of the whole music
        SeReal32 ratio = 1.0f; // the music engine's look-ahead ratio
    };
    const Case cases[] = {
        {Storage::InMemory, 10000, 10000, 10000, 0},
        {Storage::Streamed, 10000, 10000 - LookAhead, 10000, 0},
        {Storage::PrefetchedHead, 10000, 10000, 10000, 0},
        {Storage::Streamed, 0, 0, LookAhead, 100},
        {Storage::Streamed, 10000, 10000 - 2 * LookAhead, 10000, 0, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.storage) << " at " << c.clipStart << " x" << c.ratio);
        if (&c != cases)
        {
            // Each case reads its WAV once the engine has stopped: a fresh start for the next.
            SeMusicSettings settings;
            MusicEngine::GetDefaultInitSettings(settings);
            settings.fStreamingLookAheadRatio = c.ratio;
            Restart(&settings);
        }
        VoiceMadeLog log;
        LEngine::SetVoiceLog(&log);
        // Outlives the engine's stop, which destroys the stream manager through it.
        const auto streams = std::make_unique<StreamWatch>();
        LoadClip(c.storage, c.clipStart);
        m_io.ClearReads();
        const SePlayingID id = PostA(SeCallback_EnableGetMusicPlayPosition);
        ASSERT_TRUE(Pump(1));
        // In the music's first frame the segment reports how far it still is from its start.
        SeSegmentInfo info;
        ASSERT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, false), SE_Success);
        EXPECT_EQ(info.remainingLookAhead, c.lookAheadMs);
        EXPECT_EQ(info.currentPosition, -500 - c.lookAheadMs);
        // Up to the frame the voice is made in, then frame by frame to the clip's start, each once
        // the stream has read what its source last asked for.
        const SeUInt32 made = FrameOf(static_cast<uint32_t>(c.voiceMadeAt));
        ASSERT_TRUE(Pump(made + 1 - Frame()));
        EXPECT_EQ(log.FrameOf(TrackA), made);
        while (c.storage != Storage::InMemory)
        {
            ASSERT_TRUE(WaitFor([&streams] { return streams->Settled(); }));
            if (Frame() > FrameOf(static_cast<uint32_t>(c.firstSound)))
                break;
            ASSERT_TRUE(Pump(1));
        }
        EXPECT_EQ(m_io.Reads().empty(), c.storage == Storage::InMemory) << "read through the game's low-level I/O";
        ASSERT_TRUE(Pump(30));
        const RenderedWav wav = StopAndRead();
        LEngine::SetVoiceLog(nullptr);
        const size_t start = static_cast<size_t>(m_firstFrame) * CSeAudioClock::FrameLength;
        EXPECT_EQ(wav.FirstSound(), start + c.firstSound + 1) << "the sine's first sample is 0";
        EXPECT_NEAR(wav.Pitch(0, start + c.firstSound, start + c.firstSound + 8192), 1000.0, 10.0);
    }
}
