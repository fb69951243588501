#include "ScriptReader.h"

#include "Base/SeIdFromString.h"
#include "Music/SeMusicTypes.h"

#include <algorithm>

namespace Content {

namespace {

using SE::Tools::BankMusicRule;
using SE::Tools::BankPlaylistItem;

constexpr double LongestMs = 3600000.0;
constexpr uint32_t AnyNode = 0xFFFFFFFF;

void AddChild(std::vector<uint32_t>& children, uint32_t child)
{
    if (std::find(children.begin(), children.end(), child) == children.end())
        children.push_back(child);
}

BankPlaylistItem& OpenGroup(PlannedPlaylist& playlist)
{
    BankPlaylistItem* group = &playlist.root;
    for (size_t index : playlist.openGroup)
        group = &group->children[index];
    return *group;
}

}

bool ScriptReader::MusicNode(ScriptWords& words, PlannedMusicNode& music, bool& taken)
{
    if (!MeterOption(words, music.meter, taken))
        return false;
    return taken || NodeOption(words, music.node, taken);
}

PlannedMusicNode* ScriptReader::CurrentMusic(ScriptWords& words)
{
    PlannedItem* item = m_current ? &m_plan.items[*m_current] : nullptr;
    if (auto* segment = item ? std::get_if<PlannedSegment>(item) : nullptr)
        return &segment->music;
    if (auto* playlist = item ? std::get_if<PlannedPlaylist>(item) : nullptr)
        return &playlist->music;
    if (auto* musicSwitch = item ? std::get_if<PlannedMusicSwitch>(item) : nullptr)
        return &musicSwitch->music;
    words.Fail("\"" + words.Command() + "\" follows a segment, playlist or musicswitch");
    return nullptr;
}

std::vector<BankMusicRule>* ScriptReader::CurrentRules(ScriptWords& words, PlannedMusicNode*& music)
{
    PlannedItem* item = m_current ? &m_plan.items[*m_current] : nullptr;
    if (auto* playlist = item ? std::get_if<PlannedPlaylist>(item) : nullptr) {
        music = &playlist->music;
        return &playlist->rules;
    }
    if (auto* musicSwitch = item ? std::get_if<PlannedMusicSwitch>(item) : nullptr) {
        music = &musicSwitch->music;
        return &musicSwitch->rules;
    }
    words.Fail("\"rule\" follows a playlist or musicswitch");
    return nullptr;
}

bool ScriptReader::Segment(ScriptWords& words)
{
    PlannedSegment segment;
    std::string& name = segment.music.node.name;
    if (!words.Next(name, "a name and its options") || !Claim(words, name, {NameKind::Segment, m_plan.items.size()}))
        return false;
    while (!words.AtEnd()) {
        bool taken = false;
        if (words.Take("duration")) {
            segment.durationMs.emplace();
            if (!words.Number(1.0, LongestMs, *segment.durationMs))
                return false;
        } else if (words.Take("entry")) {
            if (!words.Number(0.0, LongestMs, segment.entryMs))
                return false;
        } else if (words.Take("exit")) {
            segment.exitMs.emplace();
            if (!words.Number(0.0, LongestMs, *segment.exitMs))
                return false;
        } else if (!MusicNode(words, segment.music, taken)) {
            return false;
        } else if (!taken) {
            return words.Unknown("duration, entry, exit, tempo, meter, grid and the node options");
        }
    }
    const double exit = segment.exitMs.value_or(segment.durationMs.value_or(LongestMs));
    if (segment.entryMs > exit || exit > segment.durationMs.value_or(LongestMs))
        return words.Fail("a segment's entry comes before its exit, and its exit before its end");
    Begin(std::move(segment));
    return true;
}

bool ScriptReader::Cue(ScriptWords& words)
{
    auto* segment = Current<PlannedSegment>(words, "a segment");
    std::string name;
    double ms = 0;
    if (!segment || !words.Next(name, "a name and its place in ms"))
        return false;
    if (!IsName(name))
        return words.Fail("\"" + name + "\" is not a name (letters, digits, '_')");
    if (!words.Number(segment->entryMs, segment->exitMs.value_or(segment->durationMs.value_or(LongestMs)), ms))
        return false;
    if (!segment->cues.empty() && ms < segment->cues.back().ms)
        return words.Fail("a segment's cues come in the order of their places");
    if (!words.AtEnd())
        return words.Fail("\"cue\" takes a name and its place in ms");
    segment->cues.push_back({NameId(name), ms, name});
    return true;
}

bool ScriptReader::Track(ScriptWords& words)
{
    auto* segment = Current<PlannedSegment>(words, "a segment");
    if (!segment)
        return false;
    PlannedTrack track;
    std::string& name = track.node.name;
    if (!words.Next(name, "a name and its options")
        || !Claim(words, name, {NameKind::Track, *m_current, segment->tracks.size()}))
        return false;
    while (!words.AtEnd()) {
        bool taken = false;
        if (words.Take("random")) {
            track.type = 1;
        } else if (words.Take("sequence")) {
            track.type = 2;
        } else if (words.Take("lookahead")) {
            if (!words.Integer(0, 60000, track.lookAheadMs))
                return false;
        } else if (!NodeOption(words, track.node, taken)) {
            return false;
        } else if (!taken) {
            return words.Unknown("random, sequence, lookahead and the node options");
        }
    }
    segment->music.children.push_back(NameId(name));
    Adopt(words, segment->music.node.name, name);
    segment->tracks.push_back(std::move(track));
    return true;
}

bool ScriptReader::Clip(ScriptWords& words)
{
    auto* segment = Current<PlannedSegment>(words, "a track");
    if (!segment || segment->tracks.empty())
        return words.Fail("\"clip\" follows a track");
    PlannedTrack& track = segment->tracks.back();
    PlannedClip clip;
    if (!words.Next(clip.media, "its media") || !Refer(words, clip.media, {NameKind::Media}, "media"))
        return false;
    clip.clip.sourceId = NameId(clip.media);
    double at = 0;
    while (!words.AtEnd()) {
        if (words.Take("at")) {
            if (!words.Number(-LongestMs, LongestMs, at))
                return false;
        } else if (words.Take("from")) {
            if (!words.Number(-LongestMs, LongestMs, clip.clip.beginTrimMs))
                return false;
        } else if (words.Take("length")) {
            clip.lengthMs.emplace();
            if (!words.Number(1.0, LongestMs, *clip.lengthMs))
                return false;
        } else if (words.Take("subtrack")) {
            if (!words.Integer(0, 63, clip.clip.subTrack))
                return false;
        } else {
            return words.Unknown("at, from, length and subtrack");
        }
    }
    // The engine places the media's start; the clip begins "from" into it.
    clip.clip.playAtMs = at - clip.clip.beginTrimMs;
    track.subTracks = std::max<uint32_t>(track.subTracks, clip.clip.subTrack + 1);
    track.clips.push_back(clip);
    return true;
}

bool ScriptReader::Automation(ScriptWords& words)
{
    auto* segment = Current<PlannedSegment>(words, "a clip");
    if (!segment || segment->tracks.empty() || segment->tracks.back().clips.empty())
        return words.Fail("\"automation\" follows a clip");
    PlannedTrack& track = segment->tracks.back();
    SE::Tools::BankMusicAutomation automation;
    automation.clipIndex = static_cast<uint32_t>(track.clips.size() - 1);
    if (!words.Choose({"volume", "lowpass", "fadein", "fadeout"}, "an automation", automation.type))
        return false;
    // Volume is a gain change (-1 silent, 0 as it is), low-pass 0 to 100, fades a gain 0 to 1.
    const double yMin[] = {-1.0, 0.0, 0.0, 0.0};
    const double yMax[] = {0.0, 100.0, 1.0, 1.0};
    if (!CurvePoints(words, 0.0, LongestMs, yMin[automation.type], yMax[automation.type], automation.points,
            "\"automation\" takes its kind and two points <ms>:<value> or more"))
        return false;
    track.automation.push_back(automation);
    return true;
}

bool ScriptReader::PlaylistGroup(ScriptWords& words, BankPlaylistItem& item, bool& taken)
{
    taken = true;
    if (words.Take("mode"))
        return words.Choose({"sequence", "sequencestep", "random", "randomstep"}, "a group's mode", item.groupType);
    if (words.Take("avoid"))
        return words.Integer(0, 1000, item.avoidRepeat);
    if (words.Take("shuffle")) {
        item.randomMode = 1;
        return true;
    }
    if (words.Take("loop")) {
        // "loop" alone plays for ever; "loop <n>" n times.
        item.loopCount = 0;
        return !ParseNumber(words.Peek()) || words.Integer(1, 32767, item.loopCount);
    }
    taken = false;
    return true;
}

bool ScriptReader::Playlist(ScriptWords& words)
{
    PlannedPlaylist playlist;
    std::string& name = playlist.music.node.name;
    if (!words.Next(name, "a name and its options") || !Claim(words, name, {NameKind::Playlist, m_plan.items.size()}))
        return false;
    while (!words.AtEnd()) {
        bool taken = false;
        if (!PlaylistGroup(words, playlist.root, taken))
            return false;
        if (taken)
            continue;
        if (!MusicNode(words, playlist.music, taken))
            return false;
        if (!taken)
            return words.Unknown("mode, loop, avoid, shuffle, tempo, meter, grid and the node options");
    }
    Begin(std::move(playlist));
    return true;
}

bool ScriptReader::PlaylistItem(ScriptWords& words)
{
    auto* playlist = Current<PlannedPlaylist>(words, "a playlist");
    if (!playlist)
        return false;
    BankPlaylistItem item;
    const bool group = words.Command() == "group";
    std::string segment;
    if (!group) {
        if (!words.Next(segment, "a segment") || !Refer(words, segment, {NameKind::Segment}, "segment"))
            return false;
        item.segmentId = NameId(segment);
    }
    std::string itemName;
    while (!words.AtEnd()) {
        bool taken = false;
        if (words.Take("weight")) {
            if (!words.Integer(1, 100000, item.weight))
                return false;
        } else if (words.Take("as")) {
            if (!words.Next(itemName, "a name"))
                return false;
            if (!Claim(words, itemName, {NameKind::PlaylistItem}))
                return false;
            item.itemId = NameId(itemName);
        } else if (group && !PlaylistGroup(words, item, taken)) {
            return false;
        } else if (!group && words.Take("loop")) {
            item.loopCount = 0;
            if (ParseNumber(words.Peek()) && !words.Integer(1, 32767, item.loopCount))
                return false;
        } else if (!taken) {
            return words.Unknown(group ? "mode, loop, avoid, shuffle, weight and as" : "loop, weight and as");
        }
    }
    BankPlaylistItem& parent = OpenGroup(*playlist);
    parent.children.push_back(item);
    if (group) {
        playlist->openGroup.push_back(parent.children.size() - 1);
    } else {
        AddChild(playlist->music.children, item.segmentId);
        return Adopt(words, playlist->music.node.name, segment);
    }
    return true;
}

bool ScriptReader::PlaylistEnd(ScriptWords& words)
{
    auto* playlist = Current<PlannedPlaylist>(words, "a group of a playlist");
    if (!playlist)
        return false;
    if (playlist->openGroup.empty())
        return words.Fail("\"end\" closes a group, and no group is open");
    if (!words.AtEnd())
        return words.Fail("\"end\" stands alone");
    playlist->openGroup.pop_back();
    return true;
}

bool ScriptReader::MusicSwitch(ScriptWords& words)
{
    PlannedMusicSwitch musicSwitch;
    std::string& name = musicSwitch.music.node.name;
    if (!words.Next(name, "a name, its group and its options")
        || !Claim(words, name, {NameKind::MusicSwitch, m_plan.items.size()}))
        return false;
    std::string group;
    SE::Tools::BankMusicSwitch& sw = musicSwitch.musicSwitch;
    while (!words.AtEnd()) {
        bool taken = false;
        if (!GroupOption(words, group, sw.groupType, sw.groupId, sw.defaultSwitch, taken))
            return false;
        if (taken)
            continue;
        if (words.Take("continue")) {
            sw.continuePlay = true;
        } else if (!MusicNode(words, musicSwitch.music, taken)) {
            return false;
        } else if (!taken) {
            return words.Unknown("switch, state, default, continue, tempo, meter, grid and the node options");
        }
    }
    if (group.empty())
        return words.Fail("\"musicswitch\" names \"switch <Group>\" or \"state <Group>\"");
    m_switchGroups[m_plan.items.size()] = group;
    Begin(std::move(musicSwitch));
    return true;
}

bool ScriptReader::GroupOption(
    ScriptWords& words, std::string& group, uint32_t& type, uint32_t& id, uint32_t& defaultValue, bool& taken)
{
    taken = true;
    if (words.Peek() == "switch" || words.Peek() == "state") {
        type = words.Take("state") ? 1 : (words.Take("switch"), 0);
        const NameKind kind = type == 1 ? NameKind::StateGroup : NameKind::SwitchGroup;
        if (!words.Next(group, "its group")
            || !Refer(words, group, {kind}, kind == NameKind::StateGroup ? "state group" : "switch group"))
            return false;
        id = NameId(group);
        return true;
    }
    if (words.Take("default")) {
        if (group.empty())
            return words.Fail("\"" + words.Command() + "\" names its group before its default");
        return NextGroupValue(words, group, defaultValue);
    }
    taken = false;
    return true;
}

bool ScriptReader::Case(ScriptWords& words)
{
    PlannedItem* item = m_current ? &m_plan.items[*m_current] : nullptr;
    if (auto* planned = item ? std::get_if<PlannedSwitch>(item) : nullptr)
        return SwitchCase(words, *planned);
    auto* musicSwitch = Current<PlannedMusicSwitch>(words, "a switch or musicswitch");
    if (!musicSwitch)
        return false;
    uint32_t value = 0, child = 0;
    std::string name;
    if (!NextGroupValue(words, m_switchGroups[*m_current], value) || !words.Next(name, "the node it plays")
        || !Refer(words, name, {NameKind::Segment, NameKind::Playlist, NameKind::MusicSwitch},
            "segment, playlist or musicswitch"))
        return false;
    if (!words.AtEnd())
        return words.Fail("\"case\" takes a value of the group and the node it plays");
    child = NameId(name);
    for (const auto& [mapped, node] : musicSwitch->musicSwitch.map)
        if (mapped == value)
            return words.Fail("the value is given a node twice");
    musicSwitch->musicSwitch.map.emplace_back(value, child);
    AddChild(musicSwitch->music.children, child);
    return Adopt(words, musicSwitch->music.node.name, name);
}

bool ScriptReader::RuleFade(ScriptWords& words, SE::Tools::BankMusicFade& fade)
{
    if (!words.Integer(0, 600000, fade.timeMs))
        return false;
    while (true) {
        if (words.Take("curve")) {
            if (!Curve(words, fade.curve))
                return false;
        } else if (words.Take("offset")) {
            if (!words.Integer(-600000, 600000, fade.offsetMs))
                return false;
        } else {
            return true;
        }
    }
}

bool ScriptReader::CueRef(ScriptWords& words, uint32_t& id)
{
    std::string cue;
    if (!words.Next(cue, "a cue's name"))
        return false;
    if (!IsName(cue))
        return words.Fail("\"" + cue + "\" is not a name (letters, digits, '_')");
    id = NameId(cue);
    return true;
}

bool ScriptReader::Rule(ScriptWords& words)
{
    PlannedMusicNode* music = nullptr;
    auto* rules = CurrentRules(words, music);
    if (!rules)
        return false;
    BankMusicRule rule;
    rule.playPostExit = false;
    const std::initializer_list<NameKind> nodes = {NameKind::Segment, NameKind::Playlist, NameKind::MusicSwitch};
    auto end = [&](uint32_t& id, bool destination) {
        std::string name;
        if (!words.Next(name, "where it leads from and to (a node, any or nothing)"))
            return false;
        if (name == "any" || (destination && name == "nothing")) {
            id = name == "any" ? AnyNode : 0;
            return true;
        }
        if (!Refer(words, name, nodes, "segment, playlist or musicswitch"))
            return false;
        id = NameId(name);
        return true;
    };
    if (!end(rule.source, false) || !end(rule.destination, true))
        return false;
    // After "via" the fades and flags are those of the transition segment.
    bool via = false;
    while (!words.AtEnd()) {
        if (words.Take("sync")) {
            if (!Sync(words, rule.syncType))
                return false;
        } else if (!via && words.Take("cue")) {
            if (!CueRef(words, rule.sourceCueFilter))
                return false;
        } else if (!via && words.Take("tocue")) {
            if (!CueRef(words, rule.destinationCueFilter))
                return false;
        } else if (words.Take("fadeout")) {
            if (!RuleFade(words, via ? rule.transitionFadeOut : rule.fadeOut))
                return false;
        } else if (words.Take("fadein")) {
            if (!RuleFade(words, via ? rule.transitionFadeIn : rule.fadeIn))
                return false;
        } else if (words.Take("postexit")) {
            (via ? rule.transitionPostExit : rule.playPostExit) = true;
        } else if (words.Take("preentry")) {
            (via ? rule.transitionPreEntry : rule.playPreEntry) = true;
        } else if (!via && words.Take("jump")) {
            uint32_t kind = 0;
            if (!words.Choose({"entry", "same", "random", "randomuser"}, "a jump", kind))
                return false;
            rule.jumpKind = static_cast<uint16_t>(kind);
        } else if (!via && words.Take("match")) {
            rule.matchSourceCue = true;
        } else if (!via && words.Take("toitem")) {
            if (!NextRef(words, {NameKind::PlaylistItem}, "playlist item", rule.playlistItem))
                return false;
        } else if (!via && words.Take("via")) {
            if (!NextRef(words, {NameKind::Segment}, "segment", rule.transitionSegmentId))
                return false;
            rule.hasTransitionSegment = via = true;
        } else {
            return words.Unknown(via
                    ? "fadein, fadeout, preentry and postexit after \"via\""
                    : "sync, cue, tocue, fadeout, fadein, postexit, preentry, jump, match, toitem and via");
        }
    }
    rules->push_back(rule);
    return true;
}

bool ScriptReader::Stinger(ScriptWords& words)
{
    PlannedMusicNode* music = CurrentMusic(words);
    if (!music)
        return false;
    SE::Tools::BankMusicStinger stinger;
    std::string trigger, segment;
    if (!words.Next(trigger, "a trigger and the segment it plays") || !words.Next(segment, "the segment it plays"))
        return false;
    if (!IsName(trigger))
        return words.Fail("\"" + trigger + "\" is not a name (letters, digits, '_')");
    stinger.triggerId = NameId(trigger);
    if (segment != "nothing") {
        if (!Refer(words, segment, {NameKind::Segment}, "segment"))
            return false;
        stinger.segmentId = NameId(segment);
    }
    stinger.syncType = SE::SeMusicSync_Immediate;
    while (!words.AtEnd()) {
        if (words.Take("sync")) {
            if (!Sync(words, stinger.syncType))
                return false;
        } else if (words.Take("cue")) {
            if (!CueRef(words, stinger.cueFilter))
                return false;
        } else if (words.Take("norepeat")) {
            if (!words.Integer(0, 3600000, stinger.dontRepeatMs))
                return false;
        } else if (words.Take("lookahead")) {
            stinger.lookAheadCount = 1;
        } else {
            return words.Unknown("sync, cue, norepeat and lookahead");
        }
    }
    music->stingers.push_back(stinger);
    return true;
}

}
