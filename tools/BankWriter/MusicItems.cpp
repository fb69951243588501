#include "MusicItems.h"

#include "ItemWriter.h"


namespace SE::Tools
{

BankMusicNode BankMusicNode::At120(
    uint32_t outputBusId, std::vector<uint32_t> children, std::vector<BankMusicStinger> stingers)
{
    BankMusicNode node;
    node.params.outputBusId = outputBusId;
    node.meter = BankMusicMeter::Of(120.0f, 4, 4);
    node.children = std::move(children);
    node.stingers = std::move(stingers);
    return node;
}

BankMusicTrack BankMusicTrack::PcmTone(uint32_t media, double sourceMs)
{
    BankMusicTrack track;
    BankSourceRecord source = BankItems::InBankSource(media, 0);
    source.pluginId = BankItems::PcmCodec;
    track.sources = {source};
    BankMusicClip clip;
    clip.sourceId = media;
    clip.sourceMs = sourceMs;
    track.clips = {clip};
    return track;
}

namespace
{
ItemWriter MusicNode(uint32_t id, const BankMusicNode& node)
{
    ItemWriter w;
    w.out.U32(id).Bytes(BankItems::NodeParamsBody(node.params));
    w.Children(node.children);
    w.out.F64(node.meter.gridMs);
    w.out.F64(node.meter.gridOffsetMs);
    w.out.F32(node.meter.tempo).U8(node.meter.beatsPerBar).U8(node.meter.beatValue).U8(node.meter.override ? 1 : 0);
    w.Count32("stingers", node.stingers.size());
    for (const BankMusicStinger& s : node.stingers)
        w.out.U32(s.triggerId)
            .U32(s.segmentId)
            .U32(s.syncType)
            .U32(s.cueFilter)
            .U32(s.dontRepeatMs)
            .U32(s.lookAheadCount);
    return w;
}

void Fade(ByteWriter& out, const BankMusicFade& fade)
{
    out.U32(fade.timeMs).U32(fade.curve).U32(static_cast<uint32_t>(fade.offsetMs));
}

void Rules(ItemWriter& w, const std::vector<BankMusicRule>& rules)
{
    w.Count32("rules", rules.size());
    for (const BankMusicRule& r : rules)
    {
        w.out.U32(r.source).U32(r.destination);
        Fade(w.out, r.fadeOut);
        w.out.U32(r.syncType).U32(r.sourceCueFilter).U8(r.playPostExit ? 1 : 0);
        Fade(w.out, r.fadeIn);
        w.out.U32(r.destinationCueFilter).U32(r.playlistItem).U16(r.jumpKind);
        w.out.U8(r.playPreEntry ? 1 : 0).U8(r.matchSourceCue ? 1 : 0);
        w.out.U8(r.hasTransitionSegment ? 1 : 0).U32(r.transitionSegmentId);
        Fade(w.out, r.transitionFadeIn);
        Fade(w.out, r.transitionFadeOut);
        w.out.U8(r.transitionPreEntry ? 1 : 0).U8(r.transitionPostExit ? 1 : 0);
    }
}

// Depth first, the root first; each group's children right after it.
void PlaylistItem(ItemWriter& w, const BankPlaylistItem& item)
{
    w.out.U32(item.segmentId).U32(item.itemId);
    w.Count32("childCount", item.children.size());
    w.out.U32(item.groupType).U16(item.loopCount).U32(item.weight).U16(item.avoidRepeat).U8(0).U8(item.randomMode);
    for (const BankPlaylistItem& child : item.children)
        PlaylistItem(w, child);
}

size_t CountItems(const BankPlaylistItem& item)
{
    size_t count = 1;
    for (const BankPlaylistItem& child : item.children)
        count += CountItems(child);
    return count;
}
} // namespace

BankBuiltItem BankMusicItems::MusicSegment(
    uint32_t id, const BankMusicNode& node, double durationMs, const std::vector<BankMusicCue>& cues)
{
    ItemWriter w = MusicNode(id, node);
    w.out.F64(durationMs);
    w.Count32("cues", cues.size());
    for (const BankMusicCue& cue : cues)
    {
        w.out.U32(cue.id);
        w.out.F64(cue.ms);
        w.out.U32(static_cast<uint32_t>(cue.name.size())).Text(cue.name);
    }
    return w.Build(10);
}

BankBuiltItem BankMusicItems::MusicTrack(uint32_t id, const BankMusicTrack& track)
{
    ItemWriter w;
    w.out.U32(id);
    w.Count32("sources", track.sources.size());
    for (const BankSourceRecord& source : track.sources)
        w.out.Bytes(BankItems::SourceRecordBody(source));
    w.Count32("clips", track.clips.size());
    for (const BankMusicClip& clip : track.clips)
    {
        w.out.U32(clip.subTrack).U32(clip.sourceId);
        w.out.F64(clip.playAtMs);
        w.out.F64(clip.beginTrimMs);
        w.out.F64(clip.endTrimMs);
        w.out.F64(clip.sourceMs);
    }
    if (!track.clips.empty())
        w.Count32("subTracks", track.subTracks);
    w.Count32("automation", track.automation.size());
    for (const BankMusicAutomation& a : track.automation)
    {
        w.out.U32(a.clipIndex).U32(a.type);
        w.Count32("points", a.points.size());
        w.Points(a.points);
    }
    w.out.Bytes(BankItems::NodeParamsBody(track.params));
    w.out.U32(track.type).U32(track.lookAheadMs);
    return w.Build(11);
}

BankBuiltItem BankMusicItems::MusicSwitch(
    uint32_t id, const BankMusicNode& node, const std::vector<BankMusicRule>& rules, const BankMusicSwitch& musicSwitch)
{
    ItemWriter w = MusicNode(id, node);
    Rules(w, rules);
    w.out.U32(musicSwitch.groupType).U32(musicSwitch.groupId).U32(musicSwitch.defaultSwitch);
    w.out.U8(musicSwitch.continuePlay ? 1 : 0);
    w.Count32("pairs", musicSwitch.map.size());
    for (const auto& [value, child] : musicSwitch.map)
        w.out.U32(value).U32(child);
    return w.Build(12);
}

BankBuiltItem BankMusicItems::MusicPlaylist(
    uint32_t id, const BankMusicNode& node, const std::vector<BankMusicRule>& rules, const BankPlaylistItem& root)
{
    ItemWriter w = MusicNode(id, node);
    Rules(w, rules);
    w.Count32("items", CountItems(root));
    PlaylistItem(w, root);
    return w.Build(13);
}

}
