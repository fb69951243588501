#include "ScriptReader.h"

#include <algorithm>

namespace Content {

namespace {

// What the engine's playlists hold at the most.
constexpr size_t MaxChildren = 32767;

// The nodes a playing container may hold.
const std::initializer_list<NameKind> PlayableKinds = {
    NameKind::Sound, NameKind::RandomSequence, NameKind::Switch, NameKind::Blend};

}

bool ScriptReader::Children(ScriptWords& words, std::initializer_list<NameKind> kinds, std::vector<uint32_t>& children,
    std::vector<std::pair<uint32_t, uint32_t>>* playlist)
{
    if (words.AtEnd())
        return words.Fail("\"" + words.Command() + "\" lists its children after \"of\"");
    while (!words.AtEnd()) {
        std::string word;
        words.Next(word, "");
        if (children.size() == MaxChildren || (playlist && playlist->size() == MaxChildren))
            return words.Fail("a container holds " + std::to_string(MaxChildren) + " children at the most");
        const size_t colon = word.find(':');
        const std::string name = word.substr(0, colon);
        uint32_t weight = 50000;
        if (colon != std::string::npos) {
            const auto value = playlist ? ParseNumber(word.substr(colon + 1)) : std::nullopt;
            if (!value || *value < 1 || *value > 100000 || *value != static_cast<uint32_t>(*value))
                return words.Fail("\"" + word + "\" should be <Child>:<weight from 1 to 100000>");
            weight = static_cast<uint32_t>(*value);
        }
        if (!Refer(words, name, kinds, "child node"))
            return false;
        const uint32_t id = NameId(name);
        const bool listed = std::find(children.begin(), children.end(), id) != children.end();
        // Only a sequence plays a child twice.
        if (listed && (!playlist || words.Command() != "sequence"))
            return words.Fail("\"" + name + "\" is listed twice");
        if (!listed)
            children.push_back(id);
        if (playlist)
            playlist->emplace_back(id, weight);
        if (!Adopt(words, words.Line().words[1], name))
            return false;
    }
    return true;
}

bool ScriptReader::RandomSequence(ScriptWords& words)
{
    PlannedRandomSequence planned;
    SE::Tools::BankRandomSequence& c = planned.container;
    const bool sequence = words.Command() == "sequence";
    c.playMode = sequence ? 1 : 0;
    if (!words.Next(planned.node.name, "a name, its options and \"of <Child>...\"")
        || !Claim(words, planned.node.name, {NameKind::RandomSequence, m_plan.items.size()}))
        return false;
    while (!words.Take("of")) {
        bool taken = false;
        if (words.AtEnd()) {
            return words.Fail("\"" + words.Command() + "\" lists its children after \"of\"");
        } else if (words.Take("loop")) {
            c.loopCount = 0;
            if (ParseNumber(words.Peek()) && !words.Integer(1, 32767, c.loopCount))
                return false;
        } else if (!sequence && words.Take("avoid")) {
            if (!words.Integer(0, 1000, c.avoidRepeat))
                return false;
        } else if (!sequence && words.Take("shuffle")) {
            c.randomMode = 1;
        } else if (sequence && words.Take("backward")) {
            c.restartBackward = true;
        } else if (sequence && words.Take("reset")) {
            c.resetAtEachPlay = true;
        } else if (words.Take("continuous")) {
            c.continuous = true;
        } else if (words.Take("global")) {
            c.global = true;
        } else if (words.Take("transition")) {
            uint32_t mode = 0;
            if (!words.Choose(
                    {"none", "crossfade", "powerfade", "delay", "sampleaccurate", "triggerrate"}, "a transition", mode)
                || !words.Number(0.0, 3600000.0, c.transitionMs))
                return false;
            c.transitionMode = static_cast<uint8_t>(mode);
            if (ParseNumber(words.Peek())
                && (!words.Number(-3600000.0, 3600000.0, c.transitionMinMs)
                    || !words.Number(c.transitionMinMs, 3600000.0, c.transitionMaxMs)))
                return false;
        } else if (!NodeOption(words, planned.node, taken)) {
            return false;
        } else if (!taken) {
            return words.Unknown(sequence
                    ? "loop, backward, reset, continuous, global, transition and the node options"
                    : "loop, avoid, shuffle, continuous, global, transition and the node options");
        }
    }
    if (!Children(words, PlayableKinds, c.children, &c.playlist))
        return false;
    Begin(std::move(planned));
    return true;
}

bool ScriptReader::Switch(ScriptWords& words)
{
    PlannedSwitch planned;
    SE::Tools::BankSwitchContainer& c = planned.container;
    if (!words.Next(planned.node.name, "a name, its group and its options")
        || !Claim(words, planned.node.name, {NameKind::Switch, m_plan.items.size()}))
        return false;
    std::string group;
    while (!words.AtEnd()) {
        bool taken = false;
        if (!GroupOption(words, group, c.groupType, c.groupId, c.defaultSwitch, taken))
            return false;
        if (taken)
            continue;
        if (words.Take("continuous")) {
            c.continuous = true;
        } else if (!NodeOption(words, planned.node, taken)) {
            return false;
        } else if (!taken) {
            return words.Unknown("switch, state, default, continuous and the node options");
        }
    }
    if (group.empty())
        return words.Fail("\"switch\" names \"switch <Group>\" or \"state <Group>\"");
    m_switchGroups[m_plan.items.size()] = group;
    Begin(std::move(planned));
    return true;
}

bool ScriptReader::SwitchCase(ScriptWords& words, PlannedSwitch& planned)
{
    SE::Tools::BankSwitchContainer& c = planned.container;
    uint32_t value = 0;
    if (!NextGroupValue(words, m_switchGroups[*m_current], value))
        return false;
    for (const auto& entry : c.switches)
        if (entry.first == value)
            return words.Fail("the value is given its children twice");
    std::vector<uint32_t> children;
    while (!words.AtEnd()) {
        std::string name;
        words.Next(name, "");
        if (!Refer(words, name, PlayableKinds, "child node"))
            return false;
        const uint32_t id = NameId(name);
        if (std::find(children.begin(), children.end(), id) != children.end())
            return words.Fail("\"" + name + "\" is listed twice");
        children.push_back(id);
        if (std::find(c.children.begin(), c.children.end(), id) == c.children.end())
            c.children.push_back(id);
        if (!Adopt(words, planned.node.name, name))
            return false;
    }
    c.switches.emplace_back(value, children);
    return true;
}

bool ScriptReader::OnSwitch(ScriptWords& words)
{
    auto* planned = Current<PlannedSwitch>(words, "a switch");
    if (!planned)
        return false;
    SE::Tools::BankSwitchChildParams params;
    std::string name;
    if (!words.Next(name, "a child and how it plays"))
        return false;
    params.childId = NameId(name);
    const auto& children = planned->container.children;
    if (std::find(children.begin(), children.end(), params.childId) == children.end())
        return words.Fail("\"" + name + "\" is no child of the switch (give its \"case\" first)");
    for (const auto& other : planned->container.childParams)
        if (other.childId == params.childId)
            return words.Fail("\"" + name + "\" is given how it plays twice");
    while (!words.AtEnd()) {
        if (words.Take("stop")) {
            params.onSwitchMode = 1;
        } else if (words.Take("firstonly")) {
            params.playFirstOnly = true;
        } else if (words.Take("continue")) {
            params.continueAcrossSwitches = true;
        } else if (words.Take("fadeout")) {
            if (!words.Integer(0, 600000, params.fadeOutMs))
                return false;
        } else if (words.Take("fadein")) {
            if (!words.Integer(0, 600000, params.fadeInMs))
                return false;
        } else {
            return words.Unknown("stop, firstonly, continue, fadeout and fadein");
        }
    }
    planned->container.childParams.push_back(params);
    return true;
}

bool ScriptReader::OptionsAndChildren(
    ScriptWords& words, PlannedNode& node, std::initializer_list<NameKind> kinds, std::vector<uint32_t>& children)
{
    while (!words.Take("of")) {
        bool taken = false;
        if (words.AtEnd())
            return words.Fail("\"" + words.Command() + "\" lists its children after \"of\"");
        if (!NodeOption(words, node, taken))
            return false;
        if (!taken)
            return words.Unknown("the node options");
    }
    return Children(words, kinds, children, nullptr);
}

bool ScriptReader::Blend(ScriptWords& words)
{
    PlannedBlend planned;
    if (!words.Next(planned.node.name, "a name, its options and \"of <Child>...\"")
        || !Claim(words, planned.node.name, {NameKind::Blend, m_plan.items.size()}))
        return false;
    if (!OptionsAndChildren(words, planned.node, PlayableKinds, planned.children))
        return false;
    Begin(std::move(planned));
    return true;
}

bool ScriptReader::Layer(ScriptWords& words)
{
    auto* blend = Current<PlannedBlend>(words, "a blend");
    if (!blend)
        return false;
    SE::Tools::BankLayer layer;
    std::string name;
    if (!words.Next(name, "a name") || !Claim(words, name, {NameKind::Layer, *m_current, blend->layers.size()}))
        return false;
    layer.id = NameId(name);
    if (words.Take("by") && !NextRef(words, {NameKind::Parameter}, "parameter", layer.crossfadeParameterId))
        return false;
    if (!words.AtEnd())
        return words.Unknown("\"by <Parameter>\"");
    blend->layers.push_back(layer);
    return true;
}

bool ScriptReader::Crossfade(ScriptWords& words)
{
    auto* blend = Current<PlannedBlend>(words, "a layer");
    if (!blend || blend->layers.empty())
        return words.Fail("\"crossfade\" follows a layer");
    SE::Tools::BankLayer& layer = blend->layers.back();
    std::string name;
    if (!words.Next(name, "a child and its curve"))
        return false;
    const uint32_t child = NameId(name);
    if (std::find(blend->children.begin(), blend->children.end(), child) == blend->children.end())
        return words.Fail("\"" + name + "\" is no child of the blend");
    for (const auto& association : layer.associations)
        if (association.first == child)
            return words.Fail("\"" + name + "\" is given two curves in one layer");
    std::vector<SE::Tools::BankGraphPoint> points;
    if (!CurvePoints(
            words, -1e6, 1e6, 0.0, 1.0, points, "\"crossfade\" takes a child and two points <x>:<gain> or more"))
        return false;
    layer.associations.emplace_back(child, points);
    return true;
}

bool ScriptReader::Mixer(ScriptWords& words)
{
    PlannedMixer planned;
    if (!words.Next(planned.node.name, "a name, its options and \"of <Child>...\"")
        || !Claim(words, planned.node.name, {NameKind::Mixer, m_plan.items.size()}))
        return false;
    if (!OptionsAndChildren(words, planned.node,
            {NameKind::Sound, NameKind::RandomSequence, NameKind::Switch, NameKind::Blend, NameKind::Mixer},
            planned.children))
        return false;
    Begin(std::move(planned));
    return true;
}

}
