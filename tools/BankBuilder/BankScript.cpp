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
    static const NameKind lent[] = {NameKind::Bus, NameKind::AuxBus, NameKind::MotionBus, NameKind::Parameter,
        NameKind::StateGroup, NameKind::SwitchGroup, NameKind::Attenuation, NameKind::Effect};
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
    const std::string& command = words.Command();
    bus.type = command == "auxbus" ? 20 : command == "motionbus" ? 16 : 8;
    const NameKind kind = bus.type == 20 ? NameKind::AuxBus : bus.type == 16 ? NameKind::MotionBus : NameKind::Bus;
    SE::Tools::BankBusParams& params = bus.params;
    if (!words.Next(bus.name, "its name") || !Claim(words, bus.name, {kind, m_plan.items.size()}))
        return false;
    while (!words.AtEnd()) {
        if (words.Take("parent")) {
            if (!words.Next(bus.parent, "its parent bus"))
                return false;
            if (bus.type == 16 ? !Refer(words, bus.parent, {NameKind::MotionBus}, "motion bus")
                               : !Refer(words, bus.parent, {NameKind::Bus, NameKind::AuxBus}, "bus"))
                return false;
            params.parentBusId = NameId(bus.parent);
        } else {
            bool taken = false;
            if (!BusOption(words, params, taken))
                return false;
            if (!taken)
                return words.Unknown("parent, volume, busvolume, pitch, lowpass, effect, bypass, duck, recovery, "
                                     "maxduck, limit and motionbus");
        }
    }
    const bool hasRoot = std::any_of(m_plan.items.begin(), m_plan.items.end(), [&](const PlannedItem& item) {
        const auto* other = std::get_if<PlannedBus>(&item);
        return other && other->parent.empty() && (other->type == 16) == (bus.type == 16);
    });
    if (bus.parent.empty() && (hasRoot || bus.type == 20))
        return words.Fail(
            bus.type == 20 ? "an auxiliary bus names its parent" : "only the first bus is without a parent");
    if (bus.type == 16)
        m_plan.feedback = true;
    Begin(std::move(bus));
    return true;
}

bool ScriptReader::BusOption(ScriptWords& words, SE::Tools::BankBusParams& params, bool& taken)
{
    using SE::Tools::BankProperty;
    taken = true;
    static const std::pair<const char*, uint8_t> properties[] = {
        {"volume", 0}, {"pitch", 2}, {"lowpass", 3}, {"busvolume", 4}};
    for (const auto& [word, id] : properties) {
        if (!words.Take(word))
            continue;
        const auto range = FindPropertyWord(word);
        float value = 0;
        if (!words.Number(range->min, range->max, value))
            return false;
        SetProperty(params.properties, BankProperty::Float(id, value));
        return true;
    }
    if (words.Take("effect")) {
        SE::Tools::BankEffect effect;
        if (!words.Integer(0, 3, effect.slot) || !NextRef(words, {NameKind::Effect}, "effect", effect.effectId))
            return false;
        effect.shareSet = true;
        for (const auto& other : params.effects)
            if (other.slot == effect.slot)
                return words.Fail("effect slot " + std::to_string(effect.slot) + " is given twice");
        params.effects.push_back(effect);
        return true;
    }
    if (words.Take("bypass"))
        return Bypass(words, params.bypassBits);
    if (words.Take("duck")) {
        SE::Tools::BankDuck duck;
        if (!NextRef(words, {NameKind::Bus, NameKind::AuxBus}, "bus", duck.targetBusId)
            || !words.Number(-96.0, 0.0, duck.volume))
            return false;
        while (true) {
            if (words.Take("fadeout")) {
                if (!words.Integer(0, 600000, duck.fadeOutMs))
                    return false;
            } else if (words.Take("fadein")) {
                if (!words.Integer(0, 600000, duck.fadeInMs))
                    return false;
            } else if (words.Take("curve")) {
                uint32_t curve = 0;
                if (!Curve(words, curve))
                    return false;
                duck.curve = static_cast<uint8_t>(curve);
            } else if (words.Take("voices")) {
                duck.targetProperty = 0;
            } else {
                break;
            }
        }
        params.ducks.push_back(duck);
        return true;
    }
    if (words.Take("recovery"))
        return words.Integer(0, 600000, params.recoveryMs);
    if (words.Take("maxduck"))
        return words.Number(-96.3, 0.0, params.maxDuckVolume);
    if (words.Take("limit")) {
        if (!words.Integer(1, 1000, params.maxInstances))
            return false;
        params.limitOverridesParent = true;
        while (true) {
            if (words.Take("killnewest"))
                params.killNewest = true;
            else if (words.Take("tovirtual"))
                params.useVirtualBehaviour = true;
            else
                return true;
        }
    }
    if (words.Take("motionbus"))
        return MotionBusOption(words, params.motionBusId);
    taken = false;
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
    const NameEntry* entry = Own(target);
    const PlannedEffect* effect =
        entry && entry->kind == NameKind::Effect ? &std::get<PlannedEffect>(m_plan.items[entry->item]) : nullptr;
    const auto driven = effect ? EffectParameterWord(effect->plugin, property) : FindPropertyWord(property);
    if (!driven)
        return words.Fail("\"control\" drives one of "
            + (effect ? EffectParameterList(effect->plugin) : PropertyWordList(true)) + ", not \"" + property + "\"");
    if (by != "by")
        return words.Fail("\"control\" takes <Item> <property> by <Parameter> and two points or more");
    SE::Tools::BankRtpcCurve curve;
    std::string parameter = words.Peek();
    if (!NextRef(words, {NameKind::Parameter}, "parameter", curve.gameParameterId))
        return false;
    curve.parameterId = driven->parameter;
    curve.curveId = NameId(target + "_" + parameter + "_" + property);
    if (!CurvePoints(words, -1e6, 1e6, driven->min, driven->max, curve.points,
            "\"control\" takes <Item> <property> by <Parameter> and two points or more"))
        return false;
    if (effect) {
        std::get<PlannedEffect>(m_plan.items[entry->item]).effect.rtpcs.push_back(curve);
        return true;
    }
    if (entry
        && (entry->kind == NameKind::Bus || entry->kind == NameKind::AuxBus || entry->kind == NameKind::MotionBus)) {
        std::get<PlannedBus>(m_plan.items[entry->item]).params.rtpcs.push_back(curve);
        return true;
    }
    if (entry && entry->kind == NameKind::Layer) {
        std::get<PlannedBlend>(m_plan.items[entry->item]).layers[entry->part].rtpcs.push_back(curve);
        return true;
    }
    PlannedNode* node = NodeNamed(target);
    if (!node)
        return words.Fail("no bus, node, layer or effect \"" + target + "\" is given before");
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

}
