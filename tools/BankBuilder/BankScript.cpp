#include "BankScript.h"

#include "PropertyWords.h"
#include "ScriptReader.h"

#include "Base/SeIdFromString.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"

#include <algorithm>

namespace Content {

uint32_t NameId(const std::string& name)
{
    return SE::SoundEngine::GetIDFromString(name.c_str());
}

bool ReadBankPlan(const std::string& description, const KnownNames& known, BankPlan& plan, ScriptError& error)
{
    plan = {};
    ScriptReader reader(known, plan, error);
    return reader.Run(SplitLines(description));
}

void AddKnownNames(const BankPlan& plan, KnownNames& known)
{
    static const NameKind lent[] = {NameKind::Bus, NameKind::Parameter, NameKind::StateGroup, NameKind::SwitchGroup};
    for (const auto& [name, kind] : plan.names)
        if (std::find(std::begin(lent), std::end(lent), kind) != std::end(lent))
            known.names.emplace(name, kind);
    known.groupValues.insert(plan.groupValues.begin(), plan.groupValues.end());
}

bool ScriptReader::Bank(ScriptWords& words)
{
    std::string name;
    if (words.Line().words.size() != 2)
        return words.Fail("\"bank\" takes its name");
    if (!m_plan.name.empty())
        return words.Fail("a description holds one bank");
    words.Next(name, "its name");
    if (!Claim(words, name, {NameKind::Bank}))
        return false;
    m_plan.name = name;
    return true;
}

bool ScriptReader::Bus(ScriptWords& words)
{
    PlannedBus bus;
    if (!words.Next(bus.name, "its name") || !Claim(words, bus.name, {NameKind::Bus, m_plan.items.size()}))
        return false;
    while (!words.AtEnd()) {
        if (words.Take("parent")) {
            if (!words.Next(bus.parent, "its parent bus") || !Refer(words, bus.parent, {NameKind::Bus}, "bus"))
                return false;
            bus.params.parentBusId = NameId(bus.parent);
        } else if (words.Take("volume")) {
            float volume = 0;
            if (!words.Number(-96.0, 24.0, volume))
                return false;
            bus.params.properties.push_back(SE::Tools::BankProperty::Float(SE::SeProp_Volume, volume));
        } else {
            return words.Unknown("parent and volume");
        }
    }
    const bool hasRoot = std::any_of(m_plan.items.begin(), m_plan.items.end(), [](const PlannedItem& item) {
        const auto* other = std::get_if<PlannedBus>(&item);
        return other && other->parent.empty();
    });
    if (bus.parent.empty() && hasRoot)
        return words.Fail("only the first bus is without a parent");
    Begin(std::move(bus));
    return true;
}

bool ScriptReader::Parameter(ScriptWords& words)
{
    PlannedParameter parameter;
    if (words.Line().words.size() != 3)
        return words.Fail("\"parameter\" takes a name and its default");
    words.Next(parameter.name, "its name");
    if (!Claim(words, parameter.name, {NameKind::Parameter, m_plan.parameters.size()})
        || !words.Number(-1e6, 1e6, parameter.defaultValue))
        return false;
    m_plan.parameters.push_back(parameter);
    return true;
}

bool ScriptReader::Control(ScriptWords& words)
{
    std::string target, property, by;
    if (!words.Next(target, "the item it controls") || !words.Next(property, "the property it drives")
        || !words.Next(by, "\"by <Parameter>\""))
        return false;
    const auto driven = FindPropertyWord(property);
    if (!driven)
        return words.Fail("\"control\" drives one of " + PropertyWordList(true) + ", not \"" + property + "\"");
    if (by != "by")
        return words.Fail("\"control\" takes <Item> <property> by <Parameter> and two points or more");
    SE::Tools::BankRtpcCurve curve;
    std::string parameter = words.Peek();
    if (!NextRef(words, {NameKind::Parameter}, "parameter", curve.gameParameterId))
        return false;
    curve.parameterId = driven->parameter;
    curve.curveId = NameId(target + "_" + parameter + "_" + property);
    while (!words.AtEnd()) {
        float x = 0, y = 0;
        if (!words.Point(-1e6, 1e6, driven->min, driven->max, x, y))
            return false;
        if (!curve.points.empty() && x <= curve.points.back().x)
            return words.Fail("the points' x must rise");
        curve.points.push_back(SE::Tools::BankGraphPoint::Value(x, y));
    }
    if (curve.points.size() < 2)
        return words.Fail("\"control\" takes <Item> <property> by <Parameter> and two points or more");
    const NameEntry* entry = Own(target);
    if (entry && entry->kind == NameKind::Bus) {
        std::get<PlannedBus>(m_plan.items[entry->item]).params.rtpcs.push_back(curve);
        return true;
    }
    if (entry && entry->kind == NameKind::Layer) {
        std::get<PlannedBlend>(m_plan.items[entry->item]).layers[entry->part].rtpcs.push_back(curve);
        return true;
    }
    PlannedNode* node = NodeNamed(target);
    if (!node)
        return words.Fail("no bus, node or layer \"" + target + "\" is given before");
    node->params.rtpcs.push_back(curve);
    return true;
}

bool ScriptReader::Media(ScriptWords& words)
{
    PlannedMedia media;
    media.line = words.LineNumber();
    if (words.Line().words.size() < 4)
        return words.Fail("\"media\" takes a name, pcm|speech|stream and what makes it");
    words.Next(media.name, "its name");
    uint32_t kind = 0;
    if (!words.Choose({"pcm", "speech", "stream"}, "media", kind))
        return words.Fail("media are pcm, speech or stream, not \"" + words.Line().words[2] + "\"");
    media.kind = static_cast<MediaKind>(kind);
    if (!Claim(words, media.name, {NameKind::Media, m_plan.media.size()}))
        return false;
    if (media.kind == MediaKind::Speech) {
        media.arguments = {words.Rest()};
    } else {
        while (!words.AtEnd()) {
            std::string argument;
            words.Next(argument, "");
            media.arguments.push_back(argument);
        }
    }
    m_plan.media.push_back(media);
    m_mediaCurrent = true;
    return true;
}

bool ScriptReader::Marker(ScriptWords& words)
{
    if (!m_mediaCurrent)
        return words.Fail("\"marker\" follows a media");
    PlannedMedia& media = m_plan.media.back();
    SE::Tools::WavMarker marker;
    double ms = 0;
    if (!words.Number(0.0, 3600000.0, ms))
        return false;
    marker.position = static_cast<uint32_t>(ms);
    marker.cueId = static_cast<uint32_t>(media.markers.size() + 1);
    marker.label = words.Rest();
    media.markers.push_back(marker);
    return true;
}

bool ScriptReader::Sound(ScriptWords& words)
{
    using SE::Tools::BankProperty;
    PlannedSound sound;
    if (!words.Next(sound.node.name, "a name, its media, then its options") || !words.Next(sound.media, "its media"))
        return false;
    if (!Claim(words, sound.node.name, {NameKind::Sound, m_plan.items.size()})
        || !Refer(words, sound.media, {NameKind::Media}, "media"))
        return false;
    // Mono media play from the front pair, not the centre speaker alone; a sound plays once.
    sound.node.params.positioning.overridesParent = true;
    sound.node.params.properties = {
        BankProperty::Float(SE::SeProp_CenterPercent, 0.0f), BankProperty::Int(SE::SeProp_LoopCount, 1)};
    while (!words.AtEnd()) {
        bool taken = false;
        if (!NodeOption(words, sound.node, taken))
            return false;
        if (!taken)
            return words.Unknown("the node options (bus, volume, loop ...)");
    }
    Begin(std::move(sound));
    return true;
}

bool ScriptReader::Event(ScriptWords& words)
{
    // An event without actions is posted and does nothing: a name the game sends that has no
    // sound yet.
    PlannedEvent event;
    if (!words.Next(event.name, "a name and any number of \"play|stop <Node>\"")
        || !Claim(words, event.name, {NameKind::Event, m_plan.events.size()}))
        return false;
    while (!words.AtEnd()) {
        std::string verb;
        words.Next(verb, "");
        if (verb != "play" && verb != "stop")
            return words.Fail("an event plays or stops, not \"" + verb + "\"");
        SE::Tools::BankAction action;
        action.type = verb == "play" ? 0x0403 : 0x0103;
        action.bankId = NameId(m_plan.name);
        if (!NextRef(words,
                {NameKind::Sound, NameKind::RandomSequence, NameKind::Switch, NameKind::Blend, NameKind::Segment,
                    NameKind::Playlist, NameKind::MusicSwitch},
                "node", action.targetId))
            return false;
        event.actions.push_back(action);
    }
    m_plan.events.push_back(event);
    return true;
}

}
