#pragma once
// The words a description gives node properties and the game-parameter targets of curves: each
// word's property id (none for targets that only a game parameter drives), its game-parameter id
// and the range its values may take.
#include <cstdint>
#include <optional>
#include <string>

namespace Content {

struct PropertyWord {
    const char* word;
    int property; // -1: a curve target only
    uint32_t parameter;
    double min;
    double max;
};

std::optional<PropertyWord> FindPropertyWord(const std::string& word);
// The words, for error messages: "volume, pitch, ...".
std::string PropertyWordList(bool curveTargets);

// The parameters of the effect plug-ins a curve may drive (property: -1, parameter: the plug-in's
// parameter id): plug-in 0 the pitch shifter, 1 the time-stretch.
std::optional<PropertyWord> EffectParameterWord(uint32_t plugin, const std::string& word);
std::string EffectParameterList(uint32_t plugin);

}
