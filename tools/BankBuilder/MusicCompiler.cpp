#include "ItemCompiler.h"

#include <algorithm>

namespace Content {

using namespace SE::Tools;

namespace {

BankMusicNode MusicNode(const PlannedMusicNode& planned)
{
    BankMusicNode node;
    node.params = planned.node.params;
    node.children = planned.children;
    node.meter = planned.meter;
    node.stingers = planned.stingers;
    return node;
}

// Without rules of its own a node moves at the exit cue, playing the post-exit.
std::vector<BankMusicRule> Rules(const std::vector<BankMusicRule>& rules)
{
    return rules.empty() ? std::vector<BankMusicRule>{BankMusicRule{}} : rules;
}

}

void ItemCompiler::AddTrack(const PlannedTrack& planned)
{
    AddStateSets(planned.node.stateSets);
    BankMusicTrack track;
    track.params = planned.node.params;
    track.type = planned.type;
    track.lookAheadMs = planned.lookAheadMs;
    track.subTracks = planned.subTracks;
    std::vector<std::string> sources;
    for (const PlannedClip& clip : planned.clips) {
        if (std::find(sources.begin(), sources.end(), clip.media) == sources.end()) {
            sources.push_back(clip.media);
            track.sources.push_back(Source(clip.media));
        }
        BankMusicClip written = clip.clip;
        written.sourceMs = Made(clip.media).lengthMs;
        // The engine's clip lasts end trim + source - begin trim.
        if (clip.lengthMs)
            written.endTrimMs = *clip.lengthMs - written.sourceMs + written.beginTrimMs;
        track.clips.push_back(written);
    }
    for (BankMusicAutomation automation : planned.automation) {
        for (BankGraphPoint& point : automation.points)
            point.x /= 1000.0f;
        track.automation.push_back(automation);
    }
    m_bank.items.push_back(BankMusicItems::MusicTrack(NameId(planned.node.name), track));
}

void ItemCompiler::Add(const PlannedSegment& segment)
{
    double end = 0.0;
    for (const PlannedTrack& track : segment.tracks) {
        AddTrack(track);
        for (const PlannedClip& clip : track.clips) {
            const double length = clip.lengthMs.value_or(Made(clip.media).lengthMs - clip.clip.beginTrimMs);
            end = std::max(end, clip.clip.playAtMs + clip.clip.beginTrimMs + length);
        }
    }
    const double duration = segment.durationMs.value_or(end);
    std::vector<BankMusicCue> cues = {{NameId("Entry"), segment.entryMs, "Entry"}};
    cues.insert(cues.end(), segment.cues.begin(), segment.cues.end());
    cues.push_back({NameId("Exit"), segment.exitMs.value_or(duration), "Exit"});
    AddStateSets(segment.music.node.stateSets);
    m_bank.items.push_back(
        BankMusicItems::MusicSegment(NameId(segment.music.node.name), MusicNode(segment.music), duration, cues));
}

void ItemCompiler::Add(const PlannedPlaylist& playlist)
{
    AddStateSets(playlist.music.node.stateSets);
    m_bank.items.push_back(BankMusicItems::MusicPlaylist(
        NameId(playlist.music.node.name), MusicNode(playlist.music), Rules(playlist.rules), playlist.root));
}

void ItemCompiler::Add(const PlannedMusicSwitch& musicSwitch)
{
    AddStateSets(musicSwitch.music.node.stateSets);
    m_bank.items.push_back(BankMusicItems::MusicSwitch(NameId(musicSwitch.music.node.name),
        MusicNode(musicSwitch.music), Rules(musicSwitch.rules), musicSwitch.musicSwitch));
}

}
