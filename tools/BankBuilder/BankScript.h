#pragma once
// A bank description, one item a line; every name becomes its id through GetIDFromString:
//   bank <Name>                                   the bank, written as <Name>.bnk (first line)
//   bus <Name> [parent <Bus>] [volume <dB>]
//   parameter <Name> <default>                    a game parameter of the project settings
//   control <Bus> volume by <Parameter> <x>:<dB>...   a curve from the parameter to the bus volume
//   media <name> pcm <sox synth arguments...>     made by sox, kept in the bank
//   media <name> speech <words...>                spoken by espeak-ng, kept in the bank
//   media <name> stream <sox synth arguments...>  made by sox as Ogg Vorbis, streamed as <id>.wem
//   sound <Name> <media> [bus <Bus>] [volume <dB>] [loop]
//   event <Name> (play|stop <Sound>)...
#include "ScriptLines.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

enum class MediaKind { Pcm, Speech, Stream };

struct PlannedMedia {
    std::string name;
    MediaKind kind = MediaKind::Pcm;
    std::vector<std::string> arguments;
    size_t line = 0;
};

struct PlannedBus {
    std::string name;
    std::string parent;
    float volume = 0.0f;
};

struct PlannedParameter {
    std::string name;
    float defaultValue = 0.0f;
};

struct PlannedControl {
    std::string bus;
    std::string parameter;
    std::vector<std::pair<float, float>> points;
};

struct PlannedSound {
    std::string name;
    std::string media;
    std::string bus;
    float volume = 0.0f;
    bool loop = false;
};

struct PlannedAction {
    bool play = true;
    std::string sound;
};

struct PlannedEvent {
    std::string name;
    std::vector<PlannedAction> actions;
};

struct BankPlan {
    std::string name;
    std::vector<PlannedBus> buses;
    std::vector<PlannedParameter> parameters;
    std::vector<PlannedControl> controls;
    std::vector<PlannedMedia> media;
    std::vector<PlannedSound> sounds;
    std::vector<PlannedEvent> events;
};

// The names another description gives, so that this one may refer to its buses.
struct KnownNames {
    std::vector<std::string> buses;
};

// Reads a description; false with the first error and its line.
bool ReadBankPlan(const std::string& description, const KnownNames& known, BankPlan& plan, ScriptError& error);
void AddKnownNames(const BankPlan& plan, KnownNames& known);

}
