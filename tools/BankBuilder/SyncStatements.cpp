#include "ScriptReader.h"

#include "Base/SeIdFromString.h"

#include <algorithm>

namespace Content {

bool ScriptReader::GroupValues(ScriptWords& words, const std::string& group, std::vector<std::string>& values)
{
    while (!words.AtEnd() && words.Peek() != "time" && words.Peek() != "by") {
        std::string value;
        words.Next(value, "");
        if (std::find(values.begin(), values.end(), value) != values.end())
            return words.Fail("\"" + group + "\" gives \"" + value + "\" twice");
        // Values are ids within their group only: they may share names with items.
        if (!IsName(value))
            return words.Fail("\"" + value + "\" is not a name (letters, digits, '_')");
        values.push_back(value);
    }
    if (values.empty())
        return words.Fail("\"" + words.Command() + "\" takes a name and its values");
    m_plan.groupValues[group] = values;
    return true;
}

bool ScriptReader::StateGroup(ScriptWords& words)
{
    SE::Tools::BankStateGroup group;
    std::string name;
    std::vector<std::string> states;
    if (!words.Next(name, "a name and its states") || !Claim(words, name, {NameKind::StateGroup})
        || !GroupValues(words, name, states))
        return false;
    group.groupId = NameId(name);
    if (words.Take("time") && !words.Integer(0, 3600000, group.defaultTimeMs))
        return false;
    if (!words.AtEnd())
        return words.Unknown("its states and \"time <ms>\"");
    m_plan.stateGroups.push_back(group);
    return true;
}

bool ScriptReader::StateTime(ScriptWords& words)
{
    std::string name;
    if (!words.Next(name, "a state group, two of its states and a time in ms")
        || !Refer(words, name, {NameKind::StateGroup}, "state group"))
        return false;
    const auto group = std::find_if(m_plan.stateGroups.begin(), m_plan.stateGroups.end(),
        [&](const SE::Tools::BankStateGroup& g) { return g.groupId == NameId(name); });
    if (group == m_plan.stateGroups.end())
        return words.Fail("\"statetime\" times the state groups of its own description");
    SE::Tools::BankStateTransition transition;
    if (!NextGroupValue(words, name, transition.fromState) || !NextGroupValue(words, name, transition.toState)
        || !words.Integer(0, 3600000, transition.timeMs))
        return false;
    if (!words.AtEnd())
        return words.Fail("\"statetime\" takes a state group, two of its states and a time in ms");
    group->transitions.push_back(transition);
    return true;
}

bool ScriptReader::Environment(ScriptWords& words)
{
    // Curves by the obstruction or occlusion level (0 to 100) of an object: its volume or low-pass.
    uint32_t target = 0;
    if (!words.Choose({"volume", "lowpass"}, "what \"" + words.Command() + "\" sets", target))
        return false;
    if (!m_plan.environment)
        m_plan.environment.emplace();
    SE::Tools::BankCurve& curve = m_plan.environment->curves[(words.Command() == "occlusion" ? 2 : 0) + target];
    if (curve.enabled)
        return words.Fail("the " + words.Command() + " " + words.Line().words[1] + " curve is given twice");
    curve.enabled = true;
    return CurvePoints(words, 0.0, 100.0, target == 0 ? -96.3 : 0.0, target == 0 ? 0.0 : 100.0, curve.points,
        "\"" + words.Command() + "\" takes volume or lowpass and two points <level>:<value> or more");
}

bool ScriptReader::SwitchGroup(ScriptWords& words)
{
    std::string name;
    std::vector<std::string> switches;
    if (!words.Next(name, "a name and its switches") || !Claim(words, name, {NameKind::SwitchGroup})
        || !GroupValues(words, name, switches))
        return false;
    if (words.AtEnd())
        return true;
    // Bound to a game parameter: each point names the switch from its value on.
    SE::Tools::BankSwitchMapping mapping;
    mapping.switchGroupId = NameId(name);
    if (!words.Take("by"))
        return words.Unknown("its switches and \"by <Parameter> <x>:<Switch>...\"");
    if (!NextRef(words, {NameKind::Parameter}, "parameter", mapping.gameParameterId))
        return false;
    while (!words.AtEnd()) {
        const std::string point = words.Peek();
        const size_t colon = point.find(':');
        const auto x = colon == std::string::npos ? std::nullopt : ParseNumber(point.substr(0, colon));
        const std::string value = colon == std::string::npos ? "" : point.substr(colon + 1);
        if (!x || std::find(switches.begin(), switches.end(), value) == switches.end())
            return words.Fail("\"" + point + "\" should be a point <x>:<Switch> of \"" + name + "\"");
        if (!mapping.points.empty() && *x <= mapping.points.back().x)
            return words.Fail("the points' x must rise");
        mapping.points.push_back(SE::Tools::BankGraphPoint::Switch(static_cast<float>(*x), NameId(value)));
        words.Take(point);
    }
    if (mapping.points.empty())
        return words.Fail("\"switchgroup ... by <Parameter>\" needs a point <x>:<Switch> or more");
    m_plan.switchMappings.push_back(mapping);
    return true;
}

}
