#include "ScriptReader.h"

#include "Hierarchy/Nodes/SeNodeProperties.h"

#include <algorithm>

namespace Content {

namespace {

// Scopes of an action: its target on the posting object or on every object, or every node.
constexpr uint16_t OnObject = 0x03;
constexpr uint16_t OnAllObjects = 0x02;
constexpr uint16_t OnEverything = 0x04;

struct Verb {
    const char* word;
    uint8_t kind;
    enum Target { Node, NodeOrBus, Bus, Parameter, State, Switch, Trigger, Nothing } target;
};

const Verb Verbs[] = {
    {"play", 0x04, Verb::Node},
    {"stop", 0x01, Verb::NodeOrBus},
    {"pause", 0x02, Verb::NodeOrBus},
    {"resume", 0x03, Verb::NodeOrBus},
    {"break", 0x1C, Verb::Node},
    {"seek", 0x1E, Verb::Node},
    {"mute", 0x06, Verb::NodeOrBus},
    {"unmute", 0x07, Verb::NodeOrBus},
    {"setpitch", 0x08, Verb::NodeOrBus},
    {"resetpitch", 0x09, Verb::NodeOrBus},
    {"setvolume", 0x0A, Verb::NodeOrBus},
    {"resetvolume", 0x0B, Verb::NodeOrBus},
    {"setbusvolume", 0x0C, Verb::Bus},
    {"resetbusvolume", 0x0D, Verb::Bus},
    {"setlowpass", 0x0E, Verb::NodeOrBus},
    {"resetlowpass", 0x0F, Verb::NodeOrBus},
    {"bypass", 0x1A, Verb::NodeOrBus},
    {"resetbypass", 0x1B, Verb::NodeOrBus},
    {"setparameter", 0x13, Verb::Parameter},
    {"resetparameter", 0x14, Verb::Parameter},
    {"setstate", 0x12, Verb::State},
    {"setswitch", 0x19, Verb::Switch},
    {"trigger", 0x1D, Verb::Trigger},
    {"stopall", 0x01, Verb::Nothing},
    {"pauseall", 0x02, Verb::Nothing},
    {"resumeall", 0x03, Verb::Nothing},
};

const std::initializer_list<NameKind> Playable = {NameKind::Sound, NameKind::RandomSequence, NameKind::Switch,
    NameKind::Blend, NameKind::Segment, NameKind::Playlist, NameKind::MusicSwitch, NameKind::MotionNode};

}

bool ScriptReader::ActionTarget(ScriptWords& words, int target, SE::Tools::BankAction& action)
{
    std::string name;
    switch (target) {
    case Verb::Node:
        return NextRef(words, Playable, "node", action.targetId);
    case Verb::NodeOrBus:
    case Verb::Bus: {
        name = words.Peek();
        const std::string what = target == Verb::Bus ? "bus" : "node or bus";
        if (!NextRef(words,
                {NameKind::Sound, NameKind::RandomSequence, NameKind::Switch, NameKind::Blend, NameKind::Segment,
                    NameKind::Playlist, NameKind::MusicSwitch, NameKind::MotionNode, NameKind::Mixer, NameKind::Bus,
                    NameKind::AuxBus, NameKind::MotionBus},
                what, action.targetId))
            return false;
        const NameEntry* own = Own(name);
        const auto known = m_known.names.find(name);
        const NameKind kind = own ? own->kind : known->second;
        action.targetIsBus = kind == NameKind::Bus || kind == NameKind::AuxBus || kind == NameKind::MotionBus;
        if (target == Verb::Bus && !action.targetIsBus)
            return words.Fail("\"" + name + "\" is no bus");
        return true;
    }
    case Verb::Parameter:
        return NextRef(words, {NameKind::Parameter}, "parameter", action.targetId);
    case Verb::State:
    case Verb::Switch: {
        const bool state = target == Verb::State;
        if (!words.Next(name, state ? "a state group and its state" : "a switch group and its switch")
            || !Refer(words, name, {state ? NameKind::StateGroup : NameKind::SwitchGroup},
                state ? "state group" : "switch group"))
            return false;
        action.groupId = NameId(name);
        return NextGroupValue(words, name, action.stateId);
    }
    case Verb::Trigger:
        if (!words.Next(name, "a trigger"))
            return false;
        if (!IsName(name))
            return words.Fail("\"" + name + "\" is not a name (letters, digits, '_')");
        action.targetId = NameId(name);
        return true;
    default:
        return true;
    }
}

bool ScriptReader::Event(ScriptWords& words)
{
    // An event without actions is posted and does nothing: a name the game sends that has no
    // sound yet.
    PlannedEvent event;
    if (!words.Next(event.name, "a name and its actions")
        || !Claim(words, event.name, {NameKind::Event, m_plan.events.size()}))
        return false;
    while (!words.AtEnd()) {
        std::string word;
        words.Next(word, "");
        const auto verb =
            std::find_if(std::begin(Verbs), std::end(Verbs), [&](const Verb& v) { return word == v.word; });
        if (verb == std::end(Verbs))
            return words.Fail("an event's action is play, stop, pause, resume, break, seek, mute, unmute, "
                              "set/reset pitch, volume, busvolume, lowpass or parameter, bypass, resetbypass, "
                              "setstate, setswitch, trigger, stopall, pauseall or resumeall, not \""
                + word + "\"");
        SE::Tools::BankAction action;
        const bool all = verb->target == Verb::Nothing;
        action.type = static_cast<uint16_t>(verb->kind << 8 | (all ? OnEverything : OnObject));
        if (verb->kind == 0x04)
            action.bankId = NameId(m_plan.name);
        if (verb->kind == 0x12)
            action.type = static_cast<uint16_t>(verb->kind << 8 | OnEverything);
        if (!ActionTarget(words, verb->target, action) || !ActionValue(words, verb->kind, action)
            || !ActionOptions(words, action))
            return false;
        event.actions.push_back(action);
    }
    m_plan.events.push_back(event);
    return true;
}

bool ScriptReader::ActionValue(ScriptWords& words, uint8_t kind, SE::Tools::BankAction& action)
{
    switch (kind) {
    case 0x08:
        return words.Number(-2400.0, 2400.0, action.base);
    case 0x0A:
    case 0x0C:
        return words.Number(-96.0, 24.0, action.base);
    case 0x0E:
        return words.Number(-100.0, 100.0, action.base);
    case 0x13:
        return words.Number(-1e6, 1e6, action.base);
    case 0x1A:
        action.flag = true;
        action.bypassMask = 0;
        return Bypass(words, action.bypassMask);
    case 0x1B:
        action.bypassMask = 0;
        return Bypass(words, action.bypassMask);
    case 0x1E: {
        // A place in ms, or a share of the length ("25%").
        std::string place;
        if (!words.Next(place, "a place in ms or a percentage"))
            return false;
        action.isPercent = !place.empty() && place.back() == '%';
        const auto value = ParseNumber(action.isPercent ? place.substr(0, place.size() - 1) : place);
        if (!value || *value < 0 || (action.isPercent && *value > 100) || *value > 3600000)
            return words.Fail("\"" + place + "\" should be a place in ms or a percentage");
        action.base = static_cast<float>(action.isPercent ? *value / 100 : *value);
        action.snapToMarker = words.Take("tomarker");
        return true;
    }
    default:
        return true;
    }
}

bool ScriptReader::ActionOptions(ScriptWords& words, SE::Tools::BankAction& action)
{
    using SE::Tools::BankProperty;
    while (true) {
        if (words.Take("delay")) {
            long ms = 0;
            if (!words.Integer(0, 3600000, ms))
                return false;
            SetProperty(action.properties, BankProperty::Float(SE::SeProp_Delay, static_cast<float>(ms)));
        } else if (words.Take("fade")) {
            long ms = 0;
            if (!words.Integer(0, 3600000, ms))
                return false;
            SetProperty(action.properties, BankProperty::Float(SE::SeProp_TransitionTime, static_cast<float>(ms)));
        } else if (words.Take("curve")) {
            uint32_t curve = 0;
            if (!Curve(words, curve))
                return false;
            action.curve = static_cast<uint8_t>(curve);
        } else if (words.Take("probability")) {
            float percent = 0;
            if (!words.Number(0.0, 100.0, percent))
                return false;
            SetProperty(action.properties, BankProperty::Float(SE::SeProp_Probability, percent));
        } else if (words.Take("absolute")) {
            action.valueMeaning = 1;
        } else if (words.Take("everyone")) {
            if ((action.type & 0xFF) == OnObject)
                action.type = static_cast<uint16_t>((action.type & 0xFF00) | OnAllObjects);
        } else {
            return true;
        }
    }
}

}
