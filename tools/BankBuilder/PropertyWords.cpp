#include "PropertyWords.h"

namespace Content {

namespace {

const PropertyWord Words[] = {
    {"volume", 0, 0, -96.0, 24.0},
    {"pitch", 2, 2, -2400.0, 2400.0},
    {"lowpass", 3, 3, 0.0, 100.0},
    {"busvolume", 4, 4, -96.0, 24.0},
    {"priority", 5, 8, 0.0, 100.0},
    {"motionvolume", 8, 29, -96.0, 24.0},
    {"motionlowpass", 9, 30, 0.0, 100.0},
    {"panlr", 11, 20, -100.0, 100.0},
    {"panfb", 12, 21, -100.0, 100.0},
    {"centre", 13, 11, 0.0, 100.0},
    {"aux0", 18, 15, -96.0, 24.0},
    {"aux1", 19, 16, -96.0, 24.0},
    {"aux2", 20, 17, -96.0, 24.0},
    {"aux3", 21, 18, -96.0, 24.0},
    {"gameaux", 22, 19, -96.0, 24.0},
    {"outputvolume", 23, 22, -96.0, 24.0},
    {"outputlowpass", 24, 23, 0.0, 100.0},
    {"instances", -1, 9, 0.0, 1000.0},
    {"bypass0", -1, 24, 0.0, 1.0},
    {"bypass1", -1, 25, 0.0, 1.0},
    {"bypass2", -1, 26, 0.0, 1.0},
    {"bypass3", -1, 27, 0.0, 1.0},
    {"bypassall", -1, 28, 0.0, 1.0},
};

const PropertyWord PitchShiftWords[] = {
    {"dry", -1, 3, -96.0, 24.0},
    {"wet", -1, 4, -96.0, 24.0},
    {"delay", -1, 5, 1.0, 1000.0},
    {"pitch", -1, 6, -4800.0, 4800.0},
    {"filtergain", -1, 8, -96.0, 96.0},
    {"filterfrequency", -1, 9, 1.0, 24000.0},
    {"filterq", -1, 10, 0.01, 100.0},
};

const PropertyWord TimeStretchWords[] = {
    {"stretch", -1, 1, 25.0, 1000.0},
    {"gain", -1, 2, -96.0, 24.0},
    {"random", -1, 3, 0.0, 100.0},
};

template <size_t N>
std::optional<PropertyWord> Find(const PropertyWord (&words)[N], const std::string& word)
{
    for (const PropertyWord& entry : words)
        if (word == entry.word)
            return entry;
    return std::nullopt;
}

template <size_t N>
std::string List(const PropertyWord (&words)[N])
{
    std::string list;
    for (const PropertyWord& entry : words)
        list += (list.empty() ? "" : ", ") + std::string(entry.word);
    return list;
}

}

std::optional<PropertyWord> EffectParameterWord(uint32_t plugin, const std::string& word)
{
    return plugin == 0 ? Find(PitchShiftWords, word) : Find(TimeStretchWords, word);
}

std::string EffectParameterList(uint32_t plugin)
{
    return plugin == 0 ? List(PitchShiftWords) : List(TimeStretchWords);
}

std::optional<PropertyWord> FindPropertyWord(const std::string& word)
{
    return Find(Words, word);
}

std::string PropertyWordList(bool curveTargets)
{
    std::string list;
    for (const PropertyWord& entry : Words) {
        if (entry.property < 0 && !curveTargets)
            continue;
        list += (list.empty() ? "" : ", ") + std::string(entry.word);
    }
    return list;
}

}
