#pragma once
// Typed bodies of the music items a soundbank carries: segments (item type 10), tracks (11),
// music switches (12) and playlists (13). Counts are named for SetCount: "children",
// "stingers", "cues", "sources", "clips", "subTracks", "automation", "points", "rules", "pairs",
// "items" and each playlist item's "childCount".
#include "BankItems.h"

#include <string>
#include <utility>
#include <vector>

namespace SE::Tools
{

struct BankMusicStinger
{
    uint32_t triggerId = 0;
    uint32_t segmentId = 0;
    uint32_t syncType = 0;
    uint32_t cueFilter = 0;
    uint32_t dontRepeatMs = 0;
    uint32_t lookAheadCount = 0;
};

// Tempo and time signature, and the grid; applies to the node only with override set.
struct BankMusicMeter
{
    double gridMs = 0.0;
    double gridOffsetMs = 0.0;
    float tempo = 120.0f;
    uint8_t beatsPerBar = 4;
    uint8_t beatValue = 4;
    bool override = false;

    static BankMusicMeter Of(
        float tempo, uint8_t beatsPerBar, uint8_t beatValue, double gridMs = 0.0, double gridOffsetMs = 0.0)
    {
        return {gridMs, gridOffsetMs, tempo, beatsPerBar, beatValue, true};
    }
};

// The part segments, switches and playlists begin with.
struct BankMusicNode
{
    BankNodeParams params;
    std::vector<uint32_t> children;
    BankMusicMeter meter;
    std::vector<BankMusicStinger> stingers;

    // A node into the bus at 120 bpm in 4/4, the meter the tone banks are timed by.
    static BankMusicNode At120(
        uint32_t outputBusId, std::vector<uint32_t> children, std::vector<BankMusicStinger> stingers = {});
};

struct BankMusicCue
{
    uint32_t id = 0;
    double ms = 0.0;
    std::string name;
};

struct BankMusicClip
{
    uint32_t subTrack = 0;
    uint32_t sourceId = 0;
    double playAtMs = 0.0;
    double beginTrimMs = 0.0;
    double endTrimMs = 0.0;
    double sourceMs = 0.0;
};

// Points' x in seconds from the clip's start.
struct BankMusicAutomation
{
    uint32_t clipIndex = 0;
    uint32_t type = 0; // 0 volume, 1 low-pass, 2 fade-in, 3 fade-out
    std::vector<BankGraphPoint> points;
};

struct BankMusicTrack
{
    std::vector<BankSourceRecord> sources;
    std::vector<BankMusicClip> clips;
    uint32_t subTracks = 1; // written only with clips
    std::vector<BankMusicAutomation> automation;
    BankNodeParams params;
    uint32_t type = 0; // 0 normal, 1 random, 2 sequence
    uint32_t lookAheadMs = 0;

    // One clip playing sourceMs of the bank's PCM media from its start.
    static BankMusicTrack PcmTone(uint32_t media, double sourceMs);
};

struct BankMusicFade
{
    uint32_t timeMs = 0;
    uint32_t curve = 4;
    int32_t offsetMs = 0;
};

// All 84 bytes of a transition rule; 0xFFFFFFFF stands for any node.
struct BankMusicRule
{
    uint32_t source = 0xFFFFFFFF;
    uint32_t destination = 0xFFFFFFFF;
    BankMusicFade fadeOut;
    uint32_t syncType = 7;
    uint32_t sourceCueFilter = 0;
    bool playPostExit = true;
    BankMusicFade fadeIn;
    uint32_t destinationCueFilter = 0;
    uint32_t playlistItem = 0;
    uint16_t jumpKind = 0; // 0 entry cue, 1 same time, 2 random cue, 3 random user cue
    bool playPreEntry = false;
    bool matchSourceCue = false;
    bool hasTransitionSegment = false;
    uint32_t transitionSegmentId = 0;
    BankMusicFade transitionFadeIn;
    BankMusicFade transitionFadeOut;
    bool transitionPreEntry = false;
    bool transitionPostExit = false;
};

struct BankMusicSwitch
{
    uint32_t groupType = 0; // 0 switch group, 1 state group
    uint32_t groupId = 0;
    uint32_t defaultSwitch = 0;
    bool continuePlay = false;
    std::vector<std::pair<uint32_t, uint32_t>> map; // {switch id, child id}
};

// A playlist item: a segment (a leaf), or a group of items.
struct BankPlaylistItem
{
    uint32_t segmentId = 0;
    uint32_t itemId = 0;
    uint32_t groupType = 0; // 0 sequence continuous, 1 sequence step, 2 random continuous, 3 random step
    uint16_t loopCount = 1;
    uint32_t weight = 50000;
    uint16_t avoidRepeat = 0;
    uint8_t randomMode = 0;
    std::vector<BankPlaylistItem> children;

    static BankPlaylistItem Segment(uint32_t segmentId, uint16_t loopCount = 1, uint32_t itemId = 0)
    {
        BankPlaylistItem item;
        item.segmentId = segmentId;
        item.loopCount = loopCount;
        item.itemId = itemId;
        return item;
    }
    static BankPlaylistItem Group(uint32_t groupType, std::vector<BankPlaylistItem> children, uint16_t loopCount = 1)
    {
        BankPlaylistItem item;
        item.groupType = groupType;
        item.loopCount = loopCount;
        item.children = std::move(children);
        return item;
    }
};

class BankMusicItems
{
public:
    static BankBuiltItem MusicSegment(
        uint32_t id, const BankMusicNode& node, double durationMs, const std::vector<BankMusicCue>& cues);
    static BankBuiltItem MusicTrack(uint32_t id, const BankMusicTrack& track);
    static BankBuiltItem MusicSwitch(uint32_t id, const BankMusicNode& node, const std::vector<BankMusicRule>& rules,
        const BankMusicSwitch& musicSwitch);
    static BankBuiltItem MusicPlaylist(
        uint32_t id, const BankMusicNode& node, const std::vector<BankMusicRule>& rules, const BankPlaylistItem& root);
};

}
