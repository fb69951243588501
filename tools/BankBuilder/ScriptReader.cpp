#include "ScriptReader.h"

#include "PropertyWords.h"

#include "Base/SeIdFromString.h"

#include <algorithm>

namespace Content {

namespace {

using Handler = bool (ScriptReader::*)(ScriptWords&);

// The part statements: they add to the item begun before them rather than ending it.
bool IsPart(const std::string& command)
{
    static const char* const parts[] = {"marker", "cue", "track", "clip", "automation", "item", "group", "end", "case",
        "rule", "stinger", "onswitch", "layer", "crossfade", "subpath", "vertex", "state", "curve", "source", "line"};
    return std::any_of(std::begin(parts), std::end(parts), [&](const char* part) { return command == part; });
}

}

ScriptReader::ScriptReader(const KnownNames& known, BankPlan& plan, ScriptError& error)
    : m_known(known), m_plan(plan), m_error(error)
{
}

bool ScriptReader::Run(const std::vector<ScriptLine>& lines)
{
    for (const ScriptLine& line : lines)
        if (!Statement(line))
            return false;
    if (m_plan.name.empty()) {
        m_error = {0, "names no bank"};
        return false;
    }
    for (const auto& [name, entry] : m_names)
        m_plan.names.emplace(name, entry.kind);
    return Check();
}

bool ScriptReader::Statement(const ScriptLine& line)
{
    static const std::map<std::string, Handler> handlers = {
        {"bus", &ScriptReader::Bus},
        {"auxbus", &ScriptReader::Bus},
        {"motionbus", &ScriptReader::Bus},
        {"subpath", &ScriptReader::SubPath},
        {"vertex", &ScriptReader::Vertex},
        {"state", &ScriptReader::State},
        {"attenuation", &ScriptReader::Attenuation},
        {"curve", &ScriptReader::AttenuationCurve},
        {"effect", &ScriptReader::Effect},
        {"motion", &ScriptReader::Motion},
        {"source", &ScriptReader::MotionSource},
        {"dialogue", &ScriptReader::Dialogue},
        {"line", &ScriptReader::DialoguePath},
        {"parameter", &ScriptReader::Parameter},
        {"control", &ScriptReader::Control},
        {"media", &ScriptReader::Media},
        {"marker", &ScriptReader::Marker},
        {"sound", &ScriptReader::Sound},
        {"event", &ScriptReader::Event},
        {"stategroup", &ScriptReader::StateGroup},
        {"statetime", &ScriptReader::StateTime},
        {"switchgroup", &ScriptReader::SwitchGroup},
        {"obstruction", &ScriptReader::Environment},
        {"occlusion", &ScriptReader::Environment},
        {"segment", &ScriptReader::Segment},
        {"cue", &ScriptReader::Cue},
        {"track", &ScriptReader::Track},
        {"clip", &ScriptReader::Clip},
        {"automation", &ScriptReader::Automation},
        {"playlist", &ScriptReader::Playlist},
        {"item", &ScriptReader::PlaylistItem},
        {"group", &ScriptReader::PlaylistItem},
        {"end", &ScriptReader::PlaylistEnd},
        {"musicswitch", &ScriptReader::MusicSwitch},
        {"case", &ScriptReader::Case},
        {"rule", &ScriptReader::Rule},
        {"stinger", &ScriptReader::Stinger},
        {"random", &ScriptReader::RandomSequence},
        {"sequence", &ScriptReader::RandomSequence},
        {"switch", &ScriptReader::Switch},
        {"onswitch", &ScriptReader::OnSwitch},
        {"blend", &ScriptReader::Blend},
        {"layer", &ScriptReader::Layer},
        {"crossfade", &ScriptReader::Crossfade},
        {"mixer", &ScriptReader::Mixer},
    };
    ScriptWords words(line, m_error);
    const std::string& command = line.words[0];
    if (command == "bank")
        return Bank(words);
    if (m_plan.name.empty())
        return words.Fail("\"bank <Name>\" must come first");
    const auto handler = handlers.find(command);
    if (handler == handlers.end())
        return words.Fail("unknown command \"" + command + "\"");
    if (!IsPart(command)) {
        m_current.reset();
        m_mediaCurrent = false;
        m_dialogueCurrent = false;
    }
    return (this->*handler->second)(words);
}

bool ScriptReader::Check()
{
    for (const PlannedMedia& media : m_plan.media) {
        const bool used = std::any_of(m_plan.items.begin(), m_plan.items.end(), [&](const PlannedItem& item) {
            if (const auto* sound = std::get_if<PlannedSound>(&item))
                return sound->media == media.name;
            if (const auto* segment = std::get_if<PlannedSegment>(&item))
                for (const PlannedTrack& track : segment->tracks)
                    for (const PlannedClip& clip : track.clips)
                        if (clip.media == media.name)
                            return true;
            return false;
        });
        if (!used) {
            m_error = {media.line, "media \"" + media.name + "\" is played by no sound or clip"};
            return false;
        }
    }
    for (const auto& [name, entry] : m_names) {
        const auto* segment =
            entry.kind == NameKind::Segment ? std::get_if<PlannedSegment>(&m_plan.items[entry.item]) : nullptr;
        const bool clips = segment
            && std::any_of(segment->tracks.begin(), segment->tracks.end(),
                [](const PlannedTrack& track) { return !track.clips.empty(); });
        if (segment && !clips && !segment->durationMs) {
            m_error = {entry.line, "segment \"" + name + "\" needs a duration, or a clip to end with"};
            return false;
        }
    }
    // In a bank with motion every node and bus item carries its motion bus, 0 for none.
    if (m_plan.feedback) {
        for (const auto& [name, entry] : m_names) {
            if (PlannedNode* node = NodeNamed(name))
                node->params.motionBusId = node->params.motionBusId.value_or(0);
            else if (entry.item < m_plan.items.size())
                if (auto* bus = std::get_if<PlannedBus>(&m_plan.items[entry.item]); bus && bus->name == name)
                    bus->params.motionBusId = bus->params.motionBusId.value_or(0);
        }
    }
    // A node that no parent lists plays into its own bus; one that a parent lists is placed as its
    // parent is unless it says otherwise.
    for (const auto& [name, entry] : m_names) {
        PlannedNode* node = NodeNamed(name);
        if (entry.kind == NameKind::Track || !node)
            continue;
        if (m_children.count(name)) {
            if (!node->positioned)
                node->params.positioning.overridesParent = false;
            continue;
        }
        if (node->params.outputBusId == 0) {
            m_error = {entry.line, "\"" + name + "\" needs its bus, or a parent that lists it"};
            return false;
        }
    }
    return true;
}

bool ScriptReader::Claim(ScriptWords& words, const std::string& name, const NameEntry& entry)
{
    if (!IsName(name))
        return words.Fail("\"" + name + "\" is not a name (letters, digits, '_')");
    if (!ClaimId(words, name))
        return false;
    NameEntry named = entry;
    named.line = words.LineNumber();
    m_names.emplace(name, named);
    return true;
}

bool ScriptReader::ClaimId(ScriptWords& words, const std::string& text)
{
    const uint32_t id = NameId(text);
    auto [it, added] = m_ids.emplace(id, text);
    if (!added)
        return words.Fail(it->second == text ? "\"" + text + "\" is given twice"
                                             : "\"" + text + "\" has the id of \"" + it->second + "\"");
    return true;
}

const ScriptReader::NameEntry* ScriptReader::Own(const std::string& name) const
{
    const auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : &it->second;
}

bool ScriptReader::Refer(
    ScriptWords& words, const std::string& name, std::initializer_list<NameKind> kinds, const std::string& what) const
{
    auto fits = [&](NameKind kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    std::optional<NameKind> kind;
    if (const NameEntry* own = Own(name))
        kind = own->kind;
    if (const auto known = m_known.names.find(name); (!kind || !fits(*kind)) && known != m_known.names.end())
        kind = known->second;
    if (!kind || !fits(*kind))
        return words.Fail("no " + what + " \"" + name + "\" is given before");
    return true;
}

bool ScriptReader::NextRef(
    ScriptWords& words, std::initializer_list<NameKind> kinds, const std::string& what, uint32_t& id)
{
    std::string name;
    if (!words.Next(name, "the name of a " + what) || !Refer(words, name, kinds, what))
        return false;
    id = NameId(name);
    return true;
}

PlannedNode* ScriptReader::NodeNamed(const std::string& name)
{
    const NameEntry* entry = Own(name);
    if (!entry || entry->item >= m_plan.items.size())
        return nullptr;
    PlannedItem& item = m_plan.items[entry->item];
    switch (entry->kind) {
    case NameKind::Sound:
        return &std::get<PlannedSound>(item).node;
    case NameKind::Track:
        return &std::get<PlannedSegment>(item).tracks[entry->part].node;
    case NameKind::Segment:
        return &std::get<PlannedSegment>(item).music.node;
    case NameKind::Playlist:
        return &std::get<PlannedPlaylist>(item).music.node;
    case NameKind::MusicSwitch:
        return &std::get<PlannedMusicSwitch>(item).music.node;
    case NameKind::RandomSequence:
        return &std::get<PlannedRandomSequence>(item).node;
    case NameKind::Switch:
        return &std::get<PlannedSwitch>(item).node;
    case NameKind::Blend:
        return &std::get<PlannedBlend>(item).node;
    case NameKind::Mixer:
        return &std::get<PlannedMixer>(item).node;
    case NameKind::MotionNode:
        return &std::get<PlannedMotionNode>(item).node;
    default:
        return nullptr;
    }
}

bool ScriptReader::NextGroupValue(ScriptWords& words, const std::string& group, uint32_t& id)
{
    std::string value;
    if (!words.Next(value, "a value of \"" + group + "\""))
        return false;
    const std::vector<std::string>* values = nullptr;
    if (const auto own = m_plan.groupValues.find(group); own != m_plan.groupValues.end())
        values = &own->second;
    else if (const auto known = m_known.groupValues.find(group); known != m_known.groupValues.end())
        values = &known->second;
    if (!values || std::find(values->begin(), values->end(), value) == values->end())
        return words.Fail("\"" + group + "\" has no value \"" + value + "\"");
    id = NameId(value);
    return true;
}

bool ScriptReader::Adopt(ScriptWords& words, const std::string& parent, const std::string& child)
{
    const auto [it, added] = m_children.emplace(child, parent);
    if (!added && it->second != parent)
        return words.Fail("\"" + child + "\" is a child of \"" + it->second + "\" already");
    return true;
}

size_t ScriptReader::Begin(PlannedItem item)
{
    m_plan.items.push_back(std::move(item));
    m_current = m_plan.items.size() - 1;
    return *m_current;
}

bool ScriptReader::MeterOption(ScriptWords& words, SE::Tools::BankMusicMeter& meter, bool& taken)
{
    taken = true;
    if (words.Take("tempo")) {
        meter.override = true;
        return words.Number(1.0, 960.0, meter.tempo);
    }
    if (words.Take("meter")) {
        std::string signature;
        if (!words.Next(signature, "a time signature <beats>/<beat value>"))
            return false;
        const size_t slash = signature.find('/');
        const auto beats = slash == std::string::npos ? std::nullopt : ParseNumber(signature.substr(0, slash));
        const auto value = slash == std::string::npos ? std::nullopt : ParseNumber(signature.substr(slash + 1));
        if (!beats || !value || *beats < 1 || *beats > 32 || *beats != static_cast<int>(*beats)
            || (*value != 1 && *value != 2 && *value != 4 && *value != 8 && *value != 16 && *value != 32))
            return words.Fail("\"" + signature + "\" should be a time signature such as 4/4 or 6/8");
        meter.beatsPerBar = static_cast<uint8_t>(*beats);
        meter.beatValue = static_cast<uint8_t>(*value);
        meter.override = true;
        return true;
    }
    if (words.Take("grid")) {
        meter.override = true;
        if (!words.Number(0.0, 600000.0, meter.gridMs))
            return false;
        if (ParseNumber(words.Peek()))
            return words.Number(0.0, 600000.0, meter.gridOffsetMs);
        return true;
    }
    taken = false;
    return true;
}

bool ScriptReader::Curve(ScriptWords& words, uint32_t& curve)
{
    return words.Choose(
        {"log3", "sine", "log1", "invscurve", "linear", "scurve", "exp1", "sinerecip", "exp3"}, "a curve", curve);
}

bool ScriptReader::Sync(ScriptWords& words, uint32_t& sync)
{
    return words.Choose({"immediate", "grid", "bar", "beat", "cue", "usercue", "entry", "exit"}, "a sync point", sync);
}

}
