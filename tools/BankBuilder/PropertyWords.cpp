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

}

std::optional<PropertyWord> FindPropertyWord(const std::string& word)
{
    for (const PropertyWord& entry : Words)
        if (word == entry.word)
            return entry;
    return std::nullopt;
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
