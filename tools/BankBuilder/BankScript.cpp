#include "BankScript.h"

#include "Base/SeIdFromString.h"

#include <algorithm>
#include <map>

namespace Content {

namespace {

class Reader {
public:
    Reader(const KnownNames& known, BankPlan& plan, ScriptError& error) : m_known(known), m_plan(plan), m_error(error)
    {
    }

    bool Run(const std::vector<ScriptLine>& lines)
    {
        for (const ScriptLine& line : lines)
            if (!Line(line))
                return false;
        if (m_plan.name.empty())
            return Fail(0, "names no bank");
        return Check();
    }

private:
    bool Fail(size_t line, const std::string& message)
    {
        m_error = {line, message};
        return false;
    }

    // Every name of the bank takes an id; two names of one id would be one item to the engine.
    bool Claim(const ScriptLine& line, const std::string& name)
    {
        if (!IsName(name))
            return Fail(line.number, "\"" + name + "\" is not a name (letters, digits, '_')");
        const uint32_t id = SE::SoundEngine::GetIDFromString(name.c_str());
        auto [it, added] = m_ids.emplace(id, name);
        if (!added)
            return Fail(line.number,
                it->second == name ? "\"" + name + "\" is given twice"
                                   : "\"" + name + "\" has the id of \"" + it->second + "\"");
        return true;
    }

    static bool IsName(const std::string& name)
    {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
    }

    bool Volume(const ScriptLine& line, size_t index, float& out)
    {
        double value = 0;
        if (!ReadNumber(line, index, -96.0, 24.0, value, m_error))
            return false;
        out = static_cast<float>(value);
        return true;
    }

    bool Line(const ScriptLine& line)
    {
        const std::string& command = line.words[0];
        if (command == "bank") {
            if (line.words.size() != 2)
                return Fail(line.number, "\"bank\" takes its name");
            if (!m_plan.name.empty())
                return Fail(line.number, "a description holds one bank");
            if (!Claim(line, line.words[1]))
                return false;
            m_plan.name = line.words[1];
            return true;
        }
        if (m_plan.name.empty())
            return Fail(line.number, "\"bank <Name>\" must come first");
        if (command == "bus")
            return Bus(line);
        if (command == "parameter")
            return Parameter(line);
        if (command == "control")
            return Control(line);
        if (command == "media")
            return Media(line);
        if (command == "sound")
            return Sound(line);
        if (command == "event")
            return Event(line);
        return Fail(line.number, "unknown command \"" + command + "\"");
    }

    bool Bus(const ScriptLine& line)
    {
        if (line.words.size() < 2 || line.words.size() % 2 != 0)
            return Fail(line.number, "\"bus\" takes a name, then \"parent <Bus>\" and \"volume <dB>\" as wanted");
        PlannedBus bus{line.words[1], {}, 0.0f};
        if (!Claim(line, bus.name))
            return false;
        for (size_t i = 2; i < line.words.size(); i += 2) {
            if (line.words[i] == "parent") {
                bus.parent = line.words[i + 1];
                if (!HasBus(bus.parent))
                    return Fail(line.number, "no bus \"" + bus.parent + "\" is given before");
            } else if (line.words[i] == "volume") {
                if (!Volume(line, i + 1, bus.volume))
                    return false;
            } else {
                return Fail(line.number, "\"bus\" knows parent and volume, not \"" + line.words[i] + "\"");
            }
        }
        if (bus.parent.empty() && HasBus(""))
            return Fail(line.number, "only the first bus is without a parent");
        m_plan.buses.push_back(bus);
        return true;
    }

    bool HasBus(const std::string& name) const
    {
        if (name.empty())
            return std::any_of(
                m_plan.buses.begin(), m_plan.buses.end(), [](const PlannedBus& b) { return b.parent.empty(); });
        return std::any_of(m_plan.buses.begin(), m_plan.buses.end(), [&](const PlannedBus& b) {
            return b.name == name;
        }) || std::find(m_known.buses.begin(), m_known.buses.end(), name) != m_known.buses.end();
    }

    bool Parameter(const ScriptLine& line)
    {
        double value = 0;
        if (line.words.size() != 3)
            return Fail(line.number, "\"parameter\" takes a name and its default");
        if (!Claim(line, line.words[1]) || !ReadNumber(line, 2, -1e6, 1e6, value, m_error))
            return false;
        m_plan.parameters.push_back({line.words[1], static_cast<float>(value)});
        return true;
    }

    bool Control(const ScriptLine& line)
    {
        if (line.words.size() < 7 || line.words[2] != "volume" || line.words[3] != "by")
            return Fail(line.number, "\"control\" takes <Bus> volume by <Parameter> and two points or more");
        PlannedControl control{line.words[1], line.words[4], {}};
        if (!HasBus(control.bus))
            return Fail(line.number, "no bus \"" + control.bus + "\" is given before");
        if (std::none_of(m_plan.parameters.begin(), m_plan.parameters.end(),
                [&](const PlannedParameter& p) { return p.name == control.parameter; }))
            return Fail(line.number, "no parameter \"" + control.parameter + "\" is given before");
        for (size_t i = 5; i < line.words.size(); ++i) {
            const std::string& word = line.words[i];
            const size_t colon = word.find(':');
            const auto x = colon == std::string::npos ? std::nullopt : ParseNumber(word.substr(0, colon));
            const auto y = colon == std::string::npos ? std::nullopt : ParseNumber(word.substr(colon + 1));
            if (!x || !y || *y < -96.3 || *y > 24.0)
                return Fail(line.number, "\"" + word + "\" should be a point <x>:<dB>");
            if (!control.points.empty() && *x <= control.points.back().first)
                return Fail(line.number, "the points' x must rise");
            control.points.emplace_back(static_cast<float>(*x), static_cast<float>(*y));
        }
        m_plan.controls.push_back(control);
        return true;
    }

    bool Media(const ScriptLine& line)
    {
        if (line.words.size() < 4)
            return Fail(line.number, "\"media\" takes a name, pcm|speech|stream and what makes it");
        PlannedMedia media;
        media.name = line.words[1];
        media.line = line.number;
        const std::string& kind = line.words[2];
        if (kind == "pcm")
            media.kind = MediaKind::Pcm;
        else if (kind == "speech")
            media.kind = MediaKind::Speech;
        else if (kind == "stream")
            media.kind = MediaKind::Stream;
        else
            return Fail(line.number, "media are pcm, speech or stream, not \"" + kind + "\"");
        if (!Claim(line, media.name))
            return false;
        if (media.kind == MediaKind::Speech)
            media.arguments = {line.Rest(3)};
        else
            media.arguments.assign(line.words.begin() + 3, line.words.end());
        m_plan.media.push_back(media);
        return true;
    }

    bool Sound(const ScriptLine& line)
    {
        if (line.words.size() < 3)
            return Fail(line.number, "\"sound\" takes a name, its media, then bus, volume and loop as wanted");
        PlannedSound sound{line.words[1], line.words[2], {}, 0.0f, false};
        if (!Claim(line, sound.name))
            return false;
        if (std::none_of(
                m_plan.media.begin(), m_plan.media.end(), [&](const PlannedMedia& m) { return m.name == sound.media; }))
            return Fail(line.number, "no media \"" + sound.media + "\" is given before");
        for (size_t i = 3; i < line.words.size(); ++i) {
            const std::string& word = line.words[i];
            if (word == "loop") {
                sound.loop = true;
            } else if (word == "bus" && i + 1 < line.words.size()) {
                sound.bus = line.words[++i];
                if (!HasBus(sound.bus))
                    return Fail(line.number, "no bus \"" + sound.bus + "\" is known");
            } else if (word == "volume" && i + 1 < line.words.size()) {
                if (!Volume(line, ++i, sound.volume))
                    return false;
            } else {
                return Fail(line.number, "\"sound\" knows bus, volume and loop, not \"" + word + "\"");
            }
        }
        if (sound.bus.empty())
            return Fail(line.number, "\"sound\" needs its bus");
        m_plan.sounds.push_back(sound);
        return true;
    }

    bool Event(const ScriptLine& line)
    {
        // An event without actions is posted and does nothing: a name the game sends that has
        // no sound yet.
        if (line.words.size() < 2 || line.words.size() % 2 != 0)
            return Fail(line.number, "\"event\" takes a name and any number of \"play|stop <Sound>\"");
        PlannedEvent event{line.words[1], {}};
        if (!Claim(line, event.name))
            return false;
        for (size_t i = 2; i < line.words.size(); i += 2) {
            const std::string& verb = line.words[i];
            if (verb != "play" && verb != "stop")
                return Fail(line.number, "an event plays or stops, not \"" + verb + "\"");
            const std::string& target = line.words[i + 1];
            if (std::none_of(m_plan.sounds.begin(), m_plan.sounds.end(),
                    [&](const PlannedSound& s) { return s.name == target; }))
                return Fail(line.number, "no sound \"" + target + "\" is given before");
            event.actions.push_back({verb == "play", target});
        }
        m_plan.events.push_back(event);
        return true;
    }

    bool Check()
    {
        for (const PlannedMedia& media : m_plan.media)
            if (std::none_of(m_plan.sounds.begin(), m_plan.sounds.end(),
                    [&](const PlannedSound& s) { return s.media == media.name; }))
                return Fail(media.line, "media \"" + media.name + "\" is played by no sound");
        return true;
    }

    const KnownNames& m_known;
    BankPlan& m_plan;
    ScriptError& m_error;
    std::map<uint32_t, std::string> m_ids;
};

}

bool ReadBankPlan(const std::string& description, const KnownNames& known, BankPlan& plan, ScriptError& error)
{
    plan = {};
    Reader reader(known, plan, error);
    return reader.Run(SplitLines(description));
}

void AddKnownNames(const BankPlan& plan, KnownNames& known)
{
    for (const PlannedBus& bus : plan.buses)
        known.buses.push_back(bus.name);
}

}
