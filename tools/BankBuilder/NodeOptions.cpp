#include "ScriptReader.h"

#include "PropertyWords.h"

#include <algorithm>

namespace Content {

using SE::Tools::BankProperty;

namespace {

// Far more than a curve needs, and within the 16-bit counts of the bank.
constexpr size_t MaxPoints = 1000;

}

void SetProperty(std::vector<BankProperty>& properties, const BankProperty& property)
{
    properties.erase(std::remove_if(properties.begin(), properties.end(),
                         [&](const BankProperty& p) { return p.id == property.id; }),
        properties.end());
    properties.push_back(property);
}

bool ScriptReader::NodeOption(ScriptWords& words, PlannedNode& node, bool& taken)
{
    taken = true;
    SE::Tools::BankNodeParams& params = node.params;
    const std::string word = words.Peek();
    if (words.Take("bus"))
        return NextRef(words, {NameKind::Bus, NameKind::AuxBus}, "bus", params.outputBusId);
    if (words.Take("loop")) {
        // "loop" alone loops for ever; "loop <n>" plays n times in all.
        long count = 0;
        if (ParseNumber(words.Peek()) && !words.Integer(1, 32767, count))
            return false;
        SetProperty(params.properties, BankProperty::Int(7, static_cast<int32_t>(count)));
        return true;
    }
    if (words.Take("random")) {
        std::string name;
        if (!words.Next(name, "a property after \"random\""))
            return false;
        const auto property = FindPropertyWord(name);
        if (!property || property->property < 0)
            return words.Fail("\"random\" ranges one of " + PropertyWordList(false) + ", not \"" + name + "\"");
        const double span = property->max - property->min;
        float min = 0, max = 0;
        if (!words.Number(-span, span, min) || !words.Number(min, span, max))
            return false;
        auto& ranges = params.ranges;
        const auto id = static_cast<uint8_t>(property->property);
        ranges.erase(
            std::remove_if(ranges.begin(), ranges.end(), [&](const auto& r) { return r.id == id; }), ranges.end());
        ranges.push_back(SE::Tools::BankRange::Float(id, min, max));
        return true;
    }
    if (words.Take("position"))
        return Position(words, node);
    if (words.Take("effect")) {
        SE::Tools::BankEffect effect;
        if (!words.Integer(0, 3, effect.slot))
            return false;
        std::string name = words.Peek();
        if (!NextRef(words, {NameKind::Effect}, "effect", effect.effectId))
            return false;
        const NameEntry* entry = Own(name);
        effect.shareSet = !entry || !std::get<PlannedEffect>(m_plan.items[entry->item]).custom;
        for (const auto& other : params.effects)
            if (other.slot == effect.slot)
                return words.Fail("effect slot " + std::to_string(effect.slot) + " is given twice");
        params.effects.push_back(effect);
        params.effectsOverrideParent = true;
        return true;
    }
    if (words.Take("bypass"))
        return Bypass(words, params.bypassBits);
    if (words.Take("limit")) {
        SE::Tools::BankAdvancedSettings& a = params.advanced;
        if (!words.Integer(1, 1000, a.maxInstances))
            return false;
        a.limitOverridesParent = true;
        while (!words.AtEnd()) {
            if (words.Take("perobject"))
                a.globalLimit = false;
            else if (words.Take("killnewest"))
                a.killNewest = true;
            else if (words.Take("tovirtual"))
                a.useVirtualBehaviour = true;
            else
                break;
        }
        return true;
    }
    if (words.Take("belowthreshold")) {
        SE::Tools::BankAdvancedSettings& a = params.advanced;
        uint32_t behaviour = 0, resume = 0;
        if (!words.Choose({"continue", "kill", "virtual"}, "a voice's behaviour below the threshold", behaviour))
            return false;
        a.virtualBehaviour = static_cast<uint8_t>(behaviour);
        a.virtualOverridesParent = true;
        if (words.Peek() == "fromstart" || words.Peek() == "fromelapsed" || words.Peek() == "resume") {
            words.Choose({"fromstart", "fromelapsed", "resume"}, "", resume);
            a.virtualResumeMode = static_cast<uint8_t>(resume);
        }
        return true;
    }
    if (words.Take("aux")) {
        SE::Tools::BankAuxSends& aux = params.auxSends;
        aux.userBuses.emplace();
        aux.userBuses->fill(0);
        aux.overridesUserDefined = true;
        for (size_t i = 0; i < 4 && !words.AtEnd() && (Own(words.Peek()) || m_known.names.count(words.Peek())); ++i)
            if (!NextRef(words, {NameKind::AuxBus}, "auxiliary bus", (*aux.userBuses)[i]))
                return false;
        if ((*aux.userBuses)[0] == 0)
            return words.Fail("\"aux\" names one to four auxiliary buses");
        return true;
    }
    if (words.Take("gamesends")) {
        params.auxSends.overridesGameDefined = true;
        params.auxSends.usesGameDefined = true;
        return true;
    }
    if (words.Take("motionbus"))
        return MotionBusOption(words, params.motionBusId);
    if (const auto property = FindPropertyWord(word); property && property->property >= 0) {
        words.Take(word);
        float value = 0;
        if (!words.Number(property->min, property->max, value))
            return false;
        SetProperty(params.properties, BankProperty::Float(static_cast<uint8_t>(property->property), value));
        return true;
    }
    taken = false;
    return true;
}

bool ScriptReader::MotionBusOption(ScriptWords& words, std::optional<uint32_t>& motionBusId)
{
    uint32_t bus = 0;
    if (!NextRef(words, {NameKind::MotionBus}, "motion bus", bus))
        return false;
    motionBusId = bus;
    m_plan.feedback = true;
    return true;
}

bool ScriptReader::CurvePoints(ScriptWords& words, double xMin, double xMax, double yMin, double yMax,
    std::vector<SE::Tools::BankGraphPoint>& points, const std::string& usage)
{
    while (!words.AtEnd()) {
        float x = 0, y = 0;
        if (points.size() == MaxPoints)
            return words.Fail("a curve holds " + std::to_string(MaxPoints) + " points at the most");
        if (!words.Point(xMin, xMax, yMin, yMax, x, y))
            return false;
        if (!points.empty() && x <= points.back().x)
            return words.Fail("the points' x must rise");
        points.push_back(SE::Tools::BankGraphPoint::Value(x, y));
    }
    return points.size() >= 2 || words.Fail(usage);
}

bool ScriptReader::Bypass(ScriptWords& words, uint8_t& bits)
{
    if (words.Take("all")) {
        bits |= 0x10;
        return true;
    }
    long slot = 0;
    if (!words.Integer(0, 3, slot))
        return false;
    bits |= static_cast<uint8_t>(1u << slot);
    return true;
}

bool ScriptReader::Position(ScriptWords& words, PlannedNode& node)
{
    SE::Tools::BankPositioning& p = node.params.positioning;
    uint32_t kind = 0;
    if (!words.Choose({"2d", "3d", "path"}, "a placement", kind))
        return false;
    node.positioned = true;
    p.overridesParent = true;
    p.is3D = kind != 0;
    if (kind == 0) {
        p.panning2D = words.Take("panning");
        return true;
    }
    p.kind = kind == 1 ? 3 : 2;
    const std::string next = words.Peek();
    const NameEntry* own = Own(next);
    const auto known = m_known.names.find(next);
    if ((own && own->kind == NameKind::Attenuation)
        || (known != m_known.names.end() && known->second == NameKind::Attenuation))
        NextRef(words, {NameKind::Attenuation}, "attenuation", p.attenuationId);
    while (!words.AtEnd()) {
        if (words.Take("spatialized")) {
            p.spatialize = true;
        } else if (kind == 1 && words.Take("everyframe")) {
            p.updateEveryFrame = true;
        } else if (kind == 2 && words.Take("pickrandom")) {
            p.pathMode |= 1;
        } else if (kind == 2 && words.Take("continuous")) {
            p.pathMode |= 2;
        } else if (kind == 2 && words.Take("looping")) {
            p.loopingPath = true;
        } else if (kind == 2 && words.Take("relative")) {
            p.listenerRelative = true;
        } else if (kind == 2 && words.Take("transition")) {
            if (!words.Integer(0, 3600000, p.transitionMs))
                return false;
        } else {
            break;
        }
    }
    return true;
}

bool ScriptReader::SubPath(ScriptWords& words)
{
    PlannedNode* node = CurrentNode(words);
    if (!node)
        return false;
    SE::Tools::BankPositioning& p = node->params.positioning;
    if (!p.is3D || p.kind != 2)
        return words.Fail("\"subpath\" follows a node placed with \"position path\"");
    SE::Tools::BankPathItem item;
    item.firstVertex = static_cast<uint32_t>(p.vertices.size());
    if (words.Take("range") && (!words.Number(0.0, 1e6, item.rangeX) || !words.Number(0.0, 1e6, item.rangeY)))
        return false;
    if (!words.AtEnd())
        return words.Unknown("\"range <x> <z>\"");
    p.items.push_back(item);
    return true;
}

bool ScriptReader::Vertex(ScriptWords& words)
{
    PlannedNode* node = CurrentNode(words);
    if (!node)
        return false;
    SE::Tools::BankPositioning& p = node->params.positioning;
    if (p.items.empty())
        return words.Fail("\"vertex\" follows a \"subpath\"");
    SE::Tools::BankPathVertex vertex;
    if (!words.Number(-1e6, 1e6, vertex.x) || !words.Number(-1e6, 1e6, vertex.y) || !words.Number(-1e6, 1e6, vertex.z)
        || !words.Integer(0, 3600000, vertex.durationMs))
        return false;
    if (!words.AtEnd())
        return words.Fail("\"vertex\" takes x, y, z and the ms to the next vertex");
    p.vertices.push_back(vertex);
    ++p.items.back().vertexCount;
    return true;
}

bool ScriptReader::State(ScriptWords& words)
{
    PlannedNode* node = CurrentNode(words, true);
    PlannedBus* bus = m_current ? std::get_if<PlannedBus>(&m_plan.items[*m_current]) : nullptr;
    if (!node && !bus)
        return false;
    std::string group;
    uint32_t state = 0;
    if (!words.Next(group, "a state group, one of its states and the values it sets")
        || !Refer(words, group, {NameKind::StateGroup}, "state group") || !NextGroupValue(words, group, state))
        return false;
    const std::string owner = node ? node->name : bus->name;
    std::vector<SE::Tools::BankStateGroupUse>& uses = node ? node->params.stateGroups : bus->params.stateGroups;
    auto use = std::find_if(uses.begin(), uses.end(), [&](const auto& u) { return u.groupId == NameId(group); });
    if (use == uses.end()) {
        uses.push_back({NameId(group), 0, {}});
        use = uses.end() - 1;
    }
    PlannedStateSet set;
    const std::string setName = owner + "." + group + "." + words.Line().words[2];
    if (!ClaimId(words, setName))
        return false;
    set.id = NameId(setName);
    while (!words.AtEnd()) {
        if (words.Take("sync")) {
            uint32_t sync = 0;
            if (!Sync(words, sync))
                return false;
            use->syncType = static_cast<uint8_t>(sync);
            continue;
        }
        std::string name;
        words.Next(name, "");
        const auto property = FindPropertyWord(name);
        if (!property || property->property < 0)
            return words.Fail("a state sets one of " + PropertyWordList(false) + ", not \"" + name + "\"");
        float value = 0;
        if (!words.Number(property->min - property->max, property->max - property->min, value))
            return false;
        for (const auto& other : set.properties)
            if (other.propertyId == property->property)
                return words.Fail("\"" + name + "\" is given twice");
        set.properties.push_back(SE::Tools::BankStateProperty::Float(static_cast<uint8_t>(property->property), value));
    }
    use->states.emplace_back(state, set.id);
    (node ? node->stateSets : bus->stateSets).push_back(set);
    return true;
}

PlannedNode* ScriptReader::CurrentNode(ScriptWords& words, bool quiet)
{
    PlannedNode* node = nullptr;
    if (m_current) {
        const std::string name = std::visit(
            [](const auto& item) -> std::string {
                using T = std::decay_t<decltype(item)>;
                if constexpr (
                    std::is_same_v<T,
                        PlannedSegment> || std::is_same_v<T, PlannedPlaylist> || std::is_same_v<T, PlannedMusicSwitch>)
                    return item.music.node.name;
                else if constexpr (requires { item.node.name; })
                    return item.node.name;
                else
                    return {};
            },
            m_plan.items[*m_current]);
        node = name.empty() ? nullptr : NodeNamed(name);
    }
    if (!node && !quiet)
        words.Fail("\"" + words.Command() + "\" follows a node");
    if (!node && quiet && !(m_current && std::holds_alternative<PlannedBus>(m_plan.items[*m_current])))
        words.Fail("\"" + words.Command() + "\" follows a node or a bus");
    return node;
}

}
