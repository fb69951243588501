#pragma once
// What a bank description asks for, read and checked: every name already turned into its id where
// the bank carries ids, the items in the order the description gives them (children before the
// parents that list them, as the engine loads them).
#include "BankItems.h"
#include "BankWriter.h"
#include "MusicItems.h"
#include "WavWriter.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Content {

// The id the engine knows a name by.
uint32_t NameId(const std::string& name);

enum class MediaKind { Pcm, Speech, Stream };

struct PlannedMedia {
    std::string name;
    MediaKind kind = MediaKind::Pcm;
    std::vector<std::string> arguments;
    std::vector<SE::Tools::WavMarker> markers; // positions in milliseconds until the media is made
    size_t line = 0;
};

struct PlannedParameter {
    std::string name;
    float defaultValue = 0.0f;
};

// A state property set: the values a node takes in one state of a group it follows.
struct PlannedStateSet {
    uint32_t id = 0;
    std::vector<SE::Tools::BankStateProperty> properties;
};

// The common block of a node item, and the state property sets that must load before it.
struct PlannedNode {
    std::string name;
    SE::Tools::BankNodeParams params;
    bool positioned = false; // the description placed it (2D or 3D) itself
    std::vector<PlannedStateSet> stateSets;
};

struct PlannedBus {
    std::string name;
    std::string parent;
    uint8_t type = 8; // 8 bus, 20 auxiliary bus, 16 motion bus
    SE::Tools::BankBusParams params;
    std::vector<PlannedStateSet> stateSets;
};

struct PlannedSound {
    PlannedNode node;
    std::string media;
};

// A clip of a track; its source's length comes from the made media.
struct PlannedClip {
    std::string media;
    SE::Tools::BankMusicClip clip;
    std::optional<double> lengthMs; // the clip's length when given, else one pass of the media
};

struct PlannedTrack {
    PlannedNode node;
    std::vector<PlannedClip> clips;
    std::vector<SE::Tools::BankMusicAutomation> automation; // points' x in milliseconds until written
    uint32_t subTracks = 1;
    uint32_t type = 0;
    uint32_t lookAheadMs = 0;
};

// The part segments, playlists and music switches share.
struct PlannedMusicNode {
    PlannedNode node;
    std::vector<uint32_t> children;
    SE::Tools::BankMusicMeter meter;
    std::vector<SE::Tools::BankMusicStinger> stingers;
};

struct PlannedSegment {
    PlannedMusicNode music;
    std::optional<double> durationMs; // else where the longest clip ends
    double entryMs = 0.0;
    std::optional<double> exitMs; // else the duration
    std::vector<SE::Tools::BankMusicCue> cues; // the user cues
    std::vector<PlannedTrack> tracks;
};

struct PlannedPlaylist {
    PlannedMusicNode music;
    std::vector<SE::Tools::BankMusicRule> rules;
    SE::Tools::BankPlaylistItem root;
    std::vector<size_t> openGroup; // while reading: the child indices from the root to the open group
};

struct PlannedMusicSwitch {
    PlannedMusicNode music;
    std::vector<SE::Tools::BankMusicRule> rules;
    SE::Tools::BankMusicSwitch musicSwitch;
};

// Random and sequence containers.
struct PlannedRandomSequence {
    PlannedNode node;
    SE::Tools::BankRandomSequence container;
};

struct PlannedSwitch {
    PlannedNode node;
    SE::Tools::BankSwitchContainer container;
};

// A layer container; each layer is an object of its own, named.
struct PlannedBlend {
    PlannedNode node;
    std::vector<uint32_t> children;
    std::vector<SE::Tools::BankLayer> layers;
};

// An actor-mixer: the settings its children share, no playing of its own.
struct PlannedMixer {
    PlannedNode node;
    std::vector<uint32_t> children;
};

// The distance curves and cone 3D nodes share.
struct PlannedAttenuation {
    std::string name;
    SE::Tools::BankAttenuation attenuation;
};

// An effect plug-in with its parameters: a share-set any node may use, or a custom effect.
struct PlannedEffect {
    std::string name;
    bool custom = false;
    uint32_t plugin = 0; // 0 the pitch shifter, 1 the time-stretch
    SE::Tools::BankEffectObject effect;
};

// A node whose sources drive motion devices.
struct PlannedMotionNode {
    PlannedNode node;
    std::vector<SE::Tools::BankMotionSource> sources;
};

using PlannedItem =
    std::variant<PlannedBus, PlannedSound, PlannedSegment, PlannedPlaylist, PlannedMusicSwitch, PlannedRandomSequence,
        PlannedSwitch, PlannedBlend, PlannedMixer, PlannedAttenuation, PlannedEffect, PlannedMotionNode>;

// A line of a dialogue event: a value (0 for any) of each argument, and the node it plays.
struct PlannedDialoguePath {
    std::vector<uint32_t> values;
    uint32_t nodeId = 0;
    uint16_t weight = 50;
    uint16_t probability = 100;
};

struct PlannedDialogue {
    std::string name;
    std::vector<uint32_t> arguments;
    uint8_t probability = 100;
    uint8_t mode = 0; // 0 best match, 1 weighted
    std::vector<PlannedDialoguePath> paths;
};

struct PlannedEvent {
    std::string name;
    std::vector<SE::Tools::BankAction> actions;
};

// What a name of a description stands for.
enum class NameKind {
    Bank,
    Bus,
    Parameter,
    Media,
    Sound,
    Track,
    Segment,
    Playlist,
    MusicSwitch,
    PlaylistItem,
    RandomSequence,
    Switch,
    Blend,
    Layer,
    Mixer,
    Attenuation,
    Effect,
    AuxBus,
    MotionBus,
    MotionNode,
    Dialogue,
    StateGroup,
    SwitchGroup,
    Event,
};

struct BankPlan {
    std::string name;
    std::map<std::string, NameKind> names;
    std::map<std::string, std::vector<std::string>> groupValues; // each state group's states, switch group's switches
    std::vector<PlannedParameter> parameters;
    std::vector<SE::Tools::BankStateGroup> stateGroups;
    std::vector<SE::Tools::BankSwitchMapping> switchMappings;
    std::optional<SE::Tools::BankEnvironment> environment; // obstruction and occlusion curves
    std::vector<PlannedMedia> media;
    std::vector<PlannedItem> items;
    std::vector<PlannedEvent> events;
    std::vector<PlannedDialogue> dialogues;
    bool feedback = false; // node items carry their motion bus
};

// The names another description gives, so that this one may refer to them.
struct KnownNames {
    std::map<std::string, NameKind> names;
    std::map<std::string, std::vector<std::string>> groupValues;
};

}
