#pragma once
// Reads a bank description line by line into its plan. Item statements begin an item; the part
// statements that follow one (cues, tracks, clips, rules ...) add to it. Every name is given
// before it is used, so the items come out in an order the engine can load.
#include "BankPlan.h"
#include "ScriptWords.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Content {

// Sets a property of a bundle, replacing the value it had: a bundle holds each id once.
void SetProperty(std::vector<SE::Tools::BankProperty>& properties, const SE::Tools::BankProperty& property);

class ScriptReader {
public:
    ScriptReader(const KnownNames& known, BankPlan& plan, ScriptError& error);

    bool Run(const std::vector<ScriptLine>& lines);

private:
    struct NameEntry {
        NameKind kind;
        size_t item = 0; // in the plan's items, media, parameters or events
        size_t part = 0; // a track's place in its segment
        size_t line = 0;
    };

    bool Statement(const ScriptLine& line);
    bool Check();

    // Names: each takes an id, two names of one id would be one object to the engine.
    bool Claim(ScriptWords& words, const std::string& name, const NameEntry& entry);
    bool ClaimId(ScriptWords& words, const std::string& text);
    const NameEntry* Own(const std::string& name) const;
    bool Refer(ScriptWords& words, const std::string& name, std::initializer_list<NameKind> kinds,
        const std::string& what) const;
    // Reads the next word as a name of one of the kinds given before; its id.
    bool NextRef(ScriptWords& words, std::initializer_list<NameKind> kinds, const std::string& what, uint32_t& id);
    PlannedNode* NodeNamed(const std::string& name);
    // A state of a state group, or a switch of a switch group, given here or lent.
    bool NextGroupValue(ScriptWords& words, const std::string& group, uint32_t& id);
    // A node has one parent: the item being read lists it.
    bool Adopt(ScriptWords& words, const std::string& parent, const std::string& child);

    // The item the part statements of a line add to: the last item statement, when it is a T.
    template <typename T>
    T* Current(ScriptWords& words, const std::string& item)
    {
        T* current =
            m_current && *m_current < m_plan.items.size() ? std::get_if<T>(&m_plan.items[*m_current]) : nullptr;
        if (!current)
            words.Fail("\"" + words.Command() + "\" follows " + item);
        return current;
    }
    size_t Begin(PlannedItem item);

    // Options every node item takes; 'taken' tells whether the next word was one.
    bool NodeOption(ScriptWords& words, PlannedNode& node, bool& taken);
    bool BusOption(ScriptWords& words, SE::Tools::BankBusParams& params, bool& taken);
    bool Position(ScriptWords& words, PlannedNode& node);
    bool Bypass(ScriptWords& words, uint8_t& bits);
    bool MotionBusOption(ScriptWords& words, std::optional<uint32_t>& motionBusId);
    // The rest of the line as two points <x>:<y> or more, x rising; else the usage as the error.
    bool CurvePoints(ScriptWords& words, double xMin, double xMax, double yMin, double yMax,
        std::vector<SE::Tools::BankGraphPoint>& points, const std::string& usage);
    // Node options up to "of", then the children.
    bool OptionsAndChildren(
        ScriptWords& words, PlannedNode& node, std::initializer_list<NameKind> kinds, std::vector<uint32_t>& children);
    // The node of the item part statements add to; quiet leaves a bus without an error.
    PlannedNode* CurrentNode(ScriptWords& words, bool quiet = false);
    bool SubPath(ScriptWords& words);
    bool Vertex(ScriptWords& words);
    bool State(ScriptWords& words);
    bool MeterOption(ScriptWords& words, SE::Tools::BankMusicMeter& meter, bool& taken);
    bool Curve(ScriptWords& words, uint32_t& curve);
    bool Sync(ScriptWords& words, uint32_t& sync);

    // Statements of the bank, its buses, parameters, media, sounds and events.
    bool Bank(ScriptWords& words);
    bool Bus(ScriptWords& words);
    bool Parameter(ScriptWords& words);
    bool Control(ScriptWords& words);
    bool Media(ScriptWords& words);
    bool Marker(ScriptWords& words);
    bool Sound(ScriptWords& words);
    bool Event(ScriptWords& words);
    bool ActionTarget(ScriptWords& words, int target, SE::Tools::BankAction& action);
    bool ActionValue(ScriptWords& words, uint8_t kind, SE::Tools::BankAction& action);
    bool ActionOptions(ScriptWords& words, SE::Tools::BankAction& action);

    // Attenuations, effects, motion and dialogue.
    bool Attenuation(ScriptWords& words);
    bool AttenuationCurve(ScriptWords& words);
    bool Effect(ScriptWords& words);
    bool Motion(ScriptWords& words);
    bool MotionSource(ScriptWords& words);
    bool Dialogue(ScriptWords& words);
    bool DialoguePath(ScriptWords& words);

    // State and switch groups.
    bool StateGroup(ScriptWords& words);
    bool StateTime(ScriptWords& words);
    bool SwitchGroup(ScriptWords& words);
    bool Environment(ScriptWords& words);
    bool GroupValues(ScriptWords& words, const std::string& group, std::vector<std::string>& values);

    // Music.
    bool MusicNode(ScriptWords& words, PlannedMusicNode& music, bool& taken);
    bool Segment(ScriptWords& words);
    bool Cue(ScriptWords& words);
    bool Track(ScriptWords& words);
    bool Clip(ScriptWords& words);
    bool Automation(ScriptWords& words);
    bool Playlist(ScriptWords& words);
    bool PlaylistGroup(ScriptWords& words, SE::Tools::BankPlaylistItem& item, bool& taken);
    bool PlaylistItem(ScriptWords& words);
    bool PlaylistEnd(ScriptWords& words);
    bool MusicSwitch(ScriptWords& words);
    // "switch|state <Group>" and "default <Value>" of the switching items.
    bool GroupOption(
        ScriptWords& words, std::string& group, uint32_t& type, uint32_t& id, uint32_t& defaultValue, bool& taken);
    bool Case(ScriptWords& words);
    bool Rule(ScriptWords& words);
    bool CueRef(ScriptWords& words, uint32_t& id);
    bool RuleFade(ScriptWords& words, SE::Tools::BankMusicFade& fade);
    bool Stinger(ScriptWords& words);
    PlannedMusicNode* CurrentMusic(ScriptWords& words);

    // Containers and actor-mixers.
    bool Children(ScriptWords& words, std::initializer_list<NameKind> kinds, std::vector<uint32_t>& children,
        std::vector<std::pair<uint32_t, uint32_t>>* playlist);
    bool RandomSequence(ScriptWords& words);
    bool Switch(ScriptWords& words);
    bool SwitchCase(ScriptWords& words, PlannedSwitch& planned);
    bool OnSwitch(ScriptWords& words);
    bool Blend(ScriptWords& words);
    bool Layer(ScriptWords& words);
    bool Crossfade(ScriptWords& words);
    bool Mixer(ScriptWords& words);
    std::vector<SE::Tools::BankMusicRule>* CurrentRules(ScriptWords& words, PlannedMusicNode*& music);

    const KnownNames& m_known;
    BankPlan& m_plan;
    ScriptError& m_error;
    std::map<uint32_t, std::string> m_ids;
    std::map<std::string, NameEntry> m_names;
    std::map<std::string, std::string> m_children; // the parent of each node some parent lists
    std::map<size_t, std::string> m_switchGroups; // the group of each switching item
    std::optional<size_t> m_current; // the item part statements add to
    bool m_mediaCurrent = false; // markers may follow
    bool m_dialogueCurrent = false; // lines may follow
};

}
