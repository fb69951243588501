#include "ResourceLint.h"

#include "BankScript.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/Level/TriggerText.h"
#include "Platform/Input/InputKey.h"
#include "Input/KeyNames.h"
#include "TestSupport.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

namespace ContentTest {

const std::vector<std::string> CodeSoundEvents = {"BeginLevel", "To2D", "To3D", "ProjectionFail", "RaiseMusicVolume",
    "Orlavane", "Jump", "Death", "Play_goal", "Play_selection", "FirstRotation", "Begin2D", "Play_Unlock_Mechanism",
    "OpenDoorEnd", "PlayLayer0", "PlayArcadeMusic", "PlayLevel1Music", "BeginMusic", "LowerMusicVolume",
    "Orlavane(Greeting)"};

const std::vector<std::string> CodeGameParameters = {
    "MasterVolume", "VolumeSetting", "Arcade1Vol", "Arcade2Vol", "distanceToGoal", "Mode2D"};

namespace {

namespace fs = std::filesystem;

struct DataFile {
    fs::path path;
    std::string text;
};

std::vector<DataFile> TrrFiles(const fs::path& root)
{
    std::vector<DataFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".trr")
            files.push_back({entry.path(), TestSupport::ReadWholeFile(entry.path())});
    return files;
}

// Resources are found by file name alone, wherever they lie under Default/.
void DuplicateNames(const fs::path& root, std::set<std::string>& names, std::vector<std::string>& problems)
{
    std::map<std::string, fs::path> seen;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        auto [it, added] = seen.emplace(name, entry.path());
        if (!added)
            problems.push_back(
                "two files are named " + name + ": " + it->second.string() + " and " + entry.path().string());
        names.insert(name);
    }
}

void Bindings(const DataFile& file, std::vector<std::string>& problems)
{
    static const std::regex list(R"re((downBindings|upBindings)\s*=\s*\[([^\]]*)\])re");
    static const std::regex pair(R"re(\(\s*"([^"]*)"\s*,\s*"([^"]*)"\s*\))re");
    for (std::sregex_iterator lists(file.text.begin(), file.text.end(), list), end; lists != end; ++lists) {
        const std::string body = (*lists)[2];
        for (std::sregex_iterator pairs(body.begin(), body.end(), pair); pairs != end; ++pairs) {
            const std::string key = (*pairs)[1];
            const std::string message = (*pairs)[2];
            const bool lowerLetter = key.size() == 1 && key[0] >= 'a' && key[0] <= 'z';
            if (lowerLetter || Orlavane::KeyNameToCode(Orlavane::StringRange(key.c_str())) == Orlavane::InputKey::NoKey)
                problems.push_back(
                    file.path.string() + ": the key \"" + key + "\" of \"" + message + "\" binds nothing");
            if (message.empty())
                problems.push_back(file.path.string() + ": the key \"" + key + "\" is bound to no message");
        }
    }
}

// The developers' aids stay out of a player's way in shipped data: the renderer does not hear the
// debug-drawing toggle, and no key sends a debug message (a "DEV_" binding sends nothing).
void DebugAids(const DataFile& file, std::vector<std::string>& problems)
{
    static const std::regex debugDraw(R"re(\bdebugDrawEnabled\s*=\s*true\b)re");
    if (std::regex_search(file.text, debugDraw))
        problems.push_back(file.path.string() + ": debug drawing can be turned on");
    static const std::regex bound(R"re(\(\s*"([^"]*)"\s*,\s*"((Debug|ToggleDebug)[^"]*)"\s*\))re");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), bound), end; it != end; ++it)
        problems.push_back(file.path.string() + ": the key \"" + std::string((*it)[1]) + "\" sends the debug message \""
            + std::string((*it)[2]) + "\"");
}

void NamedFiles(const DataFile& file, const std::set<std::string>& names, std::vector<std::string>& problems)
{
    static const std::regex named(
        R"re(\b(meshFile|diffuseFile|emissiveFile|normalMapFile|passName|targetsName|file)\s*=\s*"([^"]+)")re");
    static const std::regex proto(R"re(\bprotoBase\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), named), end; it != end; ++it)
        if (!names.count((*it)[2]))
            problems.push_back(
                file.path.string() + ": " + std::string((*it)[1]) + " \"" + std::string((*it)[2]) + "\" names no file");
    // A page is named by its path from the game's folder; pages too are found by file name.
    static const std::regex page(R"re(\bhomepage\s*=\s*"([^"]*/)?([^"/]+)")re");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), page), end; it != end; ++it)
        if (!names.count((*it)[2]))
            problems.push_back(file.path.string() + ": the page \"" + std::string((*it)[2]) + "\" does not exist");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), proto), end; it != end; ++it)
        if (!names.count(std::string((*it)[1]) + ".trr"))
            problems.push_back(file.path.string() + ": the prototype " + std::string((*it)[1]) + " does not exist");
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\n\"");
    const std::size_t last = text.find_last_not_of(" \t\n\",");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<std::string> ListItems(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string item = Trimmed(list.substr(start, comma - start));
        if (!item.empty())
            items.push_back(item);
        start = comma + 1;
    }
    return items;
}

// A posted name: an event's, or a dialogue event's with the values of its arguments in parentheses.
struct PostedName {
    std::string name;
    std::vector<std::string> values;
    bool spoken = false;
};

PostedName ReadPostedName(const std::string& text)
{
    PostedName posted;
    const std::size_t open = text.find('(');
    posted.name = Trimmed(text.substr(0, open));
    if (open != std::string::npos) {
        posted.spoken = true;
        posted.values = ListItems(text.substr(open + 1, text.rfind(')') - open - 1));
    }
    return posted;
}

void SoundNames(const fs::path& resources, const std::vector<DataFile>& files, std::vector<std::string>& problems)
{
    std::set<std::string> events, parameters;
    // Each dialogue event's values by argument, 0 standing for any.
    std::map<std::string, std::vector<std::set<uint32_t>>> dialogues;
    std::vector<std::pair<std::filesystem::path, std::string>> descriptions;
    const fs::path banks = resources / "Sources/Audio";
    if (fs::is_directory(banks))
        for (const auto& entry : fs::directory_iterator(banks))
            if (entry.path().extension() == ".bank")
                descriptions.emplace_back(entry.path(), TestSupport::ReadWholeFile(entry.path()));
    // A bank's sounds may play on the buses of another bank, as the build lets them.
    Content::KnownNames known;
    for (const auto& [path, text] : descriptions) {
        Content::BankPlan plan;
        Content::ScriptError error;
        if (Content::ReadBankPlan(text, {}, plan, error))
            Content::AddKnownNames(plan, known);
    }
    for (const auto& [path, text] : descriptions) {
        Content::BankPlan plan;
        Content::ScriptError error;
        if (!Content::ReadBankPlan(text, known, plan, error)) {
            problems.push_back(error.Describe(path.string()));
            continue;
        }
        for (const Content::PlannedEvent& event : plan.events)
            events.insert(event.name);
        for (const Content::PlannedParameter& parameter : plan.parameters)
            parameters.insert(parameter.name);
        for (const Content::PlannedDialogue& dialogue : plan.dialogues) {
            std::vector<std::set<uint32_t>>& values = dialogues[dialogue.name];
            values.assign(dialogue.arguments.size(), {});
            for (const Content::PlannedDialoguePath& path : dialogue.paths)
                for (std::size_t i = 0; i < path.values.size() && i < values.size(); ++i)
                    values[i].insert(path.values[i]);
        }
    }
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const std::string& name : CodeSoundEvents)
        wanted.emplace_back(name, "the code");
    static const std::regex posted(R"re(AudioEvent\(\s*"?([A-Za-z0-9_]+)"?\s*\))re");
    // A level's music is a sound event too.
    static const std::regex music(R"re(\bmusic\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    // So are the events a sound-making object posts as it starts, and a walker's steps.
    static const std::regex automatic(R"re(\bautomaticEvents\s*=\s*\[([^\]]*)\])re");
    static const std::regex step(R"re(\bstepEvent\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    for (const DataFile& file : files) {
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), posted), end; it != end; ++it)
            wanted.emplace_back((*it)[1], file.path.string());
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), music), end; it != end; ++it)
            wanted.emplace_back((*it)[1], file.path.string());
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), step), end; it != end; ++it)
            wanted.emplace_back((*it)[1], file.path.string());
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), automatic), end; it != end; ++it)
            for (const std::string& name : ListItems((*it)[1]))
                wanted.emplace_back(name, file.path.string());
    }
    for (const auto& [text, where] : wanted) {
        const PostedName name = ReadPostedName(text);
        const auto dialogue = dialogues.find(name.name);
        // A plain name the banks do not hold as an event is spoken, every argument any.
        if (!name.spoken && (events.count(name.name) || dialogue != dialogues.end()))
            continue;
        if (dialogue == dialogues.end()) {
            problems.push_back("the sound event \"" + name.name + "\" that " + where + " posts is in no bank");
            continue;
        }
        if (name.values.size() != dialogue->second.size()) {
            problems.push_back("the dialogue event \"" + name.name + "\" that " + where + " speaks takes "
                + std::to_string(dialogue->second.size()) + " arguments, not " + std::to_string(name.values.size()));
            continue;
        }
        for (std::size_t i = 0; i < name.values.size(); ++i)
            // A value no line names would fall to the default line: more likely a slip than meant.
            if (name.values[i] != "*" && !dialogue->second[i].count(Content::NameId(name.values[i])))
                problems.push_back("the dialogue event \"" + name.name + "\" that " + where
                    + " speaks has no line for \"" + name.values[i] + "\"");
    }
    for (const std::string& name : CodeGameParameters)
        if (!parameters.count(name))
            problems.push_back("the game parameter \"" + name + "\" that the code sets is in no bank");
}

// Level names: the level lists, a requirement's levels, a portal's level, and the levels trigger
// texts lead to.
void LevelNames(const DataFile& file, const std::set<std::string>& names, std::vector<std::string>& problems)
{
    static const std::regex lists(R"re(\b(levelList|levelSelectList|levels)\s*=\s*\[([^\]]*)\])re");
    static const std::regex leads(R"re(\b(PortalExit|UnlockLevel)\(\s*([A-Za-z0-9_]+))re");
    static const std::regex portal(R"re(\b(level)\s*=\s*"?([A-Za-z0-9_]+))re");
    std::vector<std::pair<std::string, std::string>> named;
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), lists), end; it != end; ++it)
        for (const std::string& level : ListItems((*it)[2]))
            named.emplace_back(level, (*it)[1]);
    for (const std::regex* pattern : {&leads, &portal})
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), *pattern), end; it != end; ++it)
            named.emplace_back((*it)[2], (*it)[1]);
    for (const auto& [level, where] : named)
        if (!names.count(level + ".trr"))
            problems.push_back(
                file.path.string() + ": " + where + " names the level " + level + ", which does not exist");
}

// Trigger texts: each names a function of the game's table with as many arguments as it takes.
void TriggerTexts(const DataFile& file, const Orlavane::Gameplay& table, std::vector<std::string>& problems)
{
    static const std::regex trigger(R"re(\btrigger\s*=\s*"([^"]*)")re");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), trigger), end; it != end; ++it) {
        const std::string text = (*it)[1];
        if (text.empty())
            continue;
        Orlavane::TriggerText parsed;
        const bool closed = text.back() == ')';
        if (!parsed.Parse(Orlavane::StringRange(text.c_str())) || !closed) {
            problems.push_back(
                file.path.string() + ": the trigger \"" + text + "\" is not a call such as Name(arguments)");
            continue;
        }
        if (!table.FindTriggerFunction(parsed.name)) {
            problems.push_back(file.path.string() + ": the trigger \"" + text + "\" names no trigger function");
            continue;
        }
        // A comma inside a message splits it: the function would read a piece of text as a number.
        const int takes = table.GetTriggerTextCount(parsed.name);
        if (takes >= 0 && parsed.arguments.Size() != static_cast<std::size_t>(takes))
            problems.push_back(file.path.string() + ": the trigger \"" + text + "\" has "
                + std::to_string(parsed.arguments.Size()) + " argument(s) but its function takes "
                + std::to_string(takes));
    }
}

// Sprite animations: the description of each, its frame times above zero, and every frame's
// diffuse and emissive picture.
void AnimationFrames(
    const DataFile& file, const fs::path& root, const std::set<std::string>& names, std::vector<std::string>& problems)
{
    static const std::regex animation(R"re(Animation\s*=\s*\{([^}]*)\})re");
    static const std::regex member(R"re(\b(nameDiffuse|nameEmissive)\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    static const std::regex state(R"re(name\s*=\s*"?([A-Za-z0-9_]+)"?\s*,\s*state\s*=\s*\[([^\]]*)\])re");
    static const std::regex frame(R"re(\(\s*([^,\s]+)\s*,\s*([^)\s]+)\s*\))re");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), animation), end; it != end; ++it) {
        const std::string body = (*it)[1];
        std::vector<std::string> bases;
        for (std::sregex_iterator m(body.begin(), body.end(), member); m != end; ++m)
            bases.push_back((*m)[2]);
        if (bases.empty())
            continue;
        const std::string description = bases.front() + ".trr";
        if (!names.count(description)) {
            problems.push_back(file.path.string() + ": the animation description " + description + " does not exist");
            continue;
        }
        std::string text;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().filename() == description)
                text = TestSupport::ReadWholeFile(entry.path());
        for (std::sregex_iterator st(text.begin(), text.end(), state); st != end; ++st) {
            const std::string frames = (*st)[2];
            for (std::sregex_iterator f(frames.begin(), frames.end(), frame); f != end; ++f) {
                if (!(std::strtod(std::string((*f)[2]).c_str(), nullptr) > 0.0))
                    problems.push_back(description + ": a frame of " + std::string((*st)[1]) + " has the time "
                        + std::string((*f)[2]) + ", not above zero");
                for (const std::string& base : bases) {
                    const std::string picture = base + "-" + std::string((*st)[1]) + std::string((*f)[1]) + ".png";
                    if (!names.count(picture))
                        problems.push_back(description + ": the frame picture " + picture + " does not exist");
                }
            }
        }
    }
}

void Globals(const DataFile& file, std::vector<std::string>& problems)
{
    static const std::regex rotation(R"re(firstRotationTime\s*=\s*(\{\s*float\s*=\s*)?([^,}\s]+))re");
    std::smatch found;
    if (std::regex_search(file.text, found, rotation) && !(std::strtod(std::string(found[2]).c_str(), nullptr) > 0.0))
        problems.push_back(file.path.string() + ": firstRotationTime is " + std::string(found[2]) + ", not above zero");
}

// A level's projected objects with a trigger text each hold one of the physics image's ten
// trigger slots.
void PixelTriggers(
    const DataFile& file, const std::map<std::string, std::string>& prototypes, std::vector<std::string>& problems)
{
    static const std::regex trigger(R"re(\btrigger\s*=\s*"([^"]+)")re");
    static const std::regex proto(R"re(protoBase\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    constexpr int Slots = 10;
    if (file.text.find("Level") == std::string::npos || file.text.find("objects") == std::string::npos)
        return;
    int held = 0;
    std::size_t at = file.text.find("protoBase");
    while (at != std::string::npos) {
        const std::size_t next = file.text.find("protoBase", at + 1);
        const std::string object = file.text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        std::smatch name;
        std::string prototype;
        if (std::regex_search(object, name, proto)) {
            auto found = prototypes.find(name[1]);
            if (found != prototypes.end())
                prototype = found->second;
        }
        const bool projected =
            object.find("Projected =") != std::string::npos || prototype.find("Projected =") != std::string::npos;
        if (projected && (std::regex_search(object, trigger) || std::regex_search(prototype, trigger)))
            ++held;
        at = next;
    }
    if (held > Slots)
        problems.push_back(file.path.string() + ": " + std::to_string(held)
            + " projected objects with triggers; the physics image has " + std::to_string(Slots) + " trigger slots");
}

// An object placed from a prototype may change the prototype's components but not add one:
// reading the level drops a component its prototype lacks, with its trigger or settings.
void InstanceComponents(
    const DataFile& file, const std::map<std::string, std::string>& prototypes, std::vector<std::string>& problems)
{
    static const std::regex proto(R"re(\bprotoBase\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    const std::string& text = file.text;
    for (std::sregex_iterator it(text.begin(), text.end(), proto), end; it != end; ++it) {
        const auto found = prototypes.find((*it)[1]);
        if (found == prototypes.end())
            continue;
        // The instance's own members, up to the brace that closes it.
        int depth = 0;
        for (std::size_t at = static_cast<std::size_t>(it->position() + it->length()); at < text.size(); ++at) {
            const char c = text[at];
            if (c == '"') {
                at = text.find('"', at + 1);
                if (at == std::string::npos)
                    break;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && std::isupper(static_cast<unsigned char>(c))
                && !std::isalnum(static_cast<unsigned char>(text[at - 1]))) {
                std::size_t stop = at;
                while (stop < text.size() && std::isalnum(static_cast<unsigned char>(text[stop])))
                    ++stop;
                static const std::regex opens(R"re(^\s*=\s*\{)re");
                const std::string component = text.substr(at, stop - at);
                if (std::regex_search(text.substr(stop, 8), opens)
                    && !std::regex_search(found->second, std::regex("\\b" + component + "\\s*=\\s*\\{")))
                    problems.push_back(file.path.string() + ": an object of prototype " + found->first + " sets "
                        + component + ", which the prototype lacks, so the object is built without it");
                at = stop - 1;
            }
        }
    }
}

// The function names of the trigger texts in file: a trigger's text and a timeline's.
void CalledFunctions(const DataFile& file, std::set<std::string>& called)
{
    static const std::regex trigger(R"re(\btrigger\s*=\s*"([^"]*)")re");
    static const std::regex list(R"re(\btriggers\s*=\s*\[([^\]]*)\])re");
    static const std::regex quoted(R"re("([^"]*)")re");
    auto add = [&](const std::string& text, bool timeline) {
        const std::size_t open = text.find('(');
        if (open == std::string::npos || (timeline && text.rfind("AudioEvent(", 0) == 0))
            return;
        called.insert(text.substr(0, open));
    };
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), trigger), end; it != end; ++it)
        add((*it)[1], false);
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), list), end; it != end; ++it) {
        const std::string body = (*it)[1];
        for (std::sregex_iterator q(body.begin(), body.end(), quoted); q != end; ++q)
            add((*q)[1], true);
    }
}

}

std::vector<std::string> UnusedTriggerFunctions(const fs::path& resources, const std::vector<std::string>& functions)
{
    const std::vector<DataFile> files = TrrFiles(resources / "Default");
    std::map<std::string, const DataFile*> prototypes;
    std::vector<const DataFile*> reached;
    for (const DataFile& file : files) {
        prototypes.emplace(file.path.stem().string(), &file);
        if (std::regex_search(file.text, std::regex(R"re(\bLevel\s*=\s*\{)re")))
            reached.push_back(&file);
    }
    // The levels, then every prototype they place, and those that the prototypes place.
    static const std::regex proto(R"re(\bprotoBase\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    std::set<const DataFile*> seen(reached.begin(), reached.end());
    std::set<std::string> called;
    for (std::size_t i = 0; i < reached.size(); ++i) {
        const DataFile& file = *reached[i];
        CalledFunctions(file, called);
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), proto), end; it != end; ++it) {
            const auto found = prototypes.find((*it)[1]);
            if (found != prototypes.end() && seen.insert(found->second).second)
                reached.push_back(found->second);
        }
    }
    std::vector<std::string> unused;
    for (const std::string& function : functions)
        if (!called.count(function))
            unused.push_back(function);
    return unused;
}

CodeAudioNames FindCodeAudioNames(const fs::path& sources)
{
    CodeAudioNames found;
    static const std::regex comment(R"re(//[^\n]*)re");
    static const std::regex literal(R"re("([A-Za-z0-9_]+(\([A-Za-z0-9_, ]*\))?)")re");
    static const std::set<std::string> messages = {"AudioEvent", "AudioEventStr", "AudioParam", "AudioParamJS"};
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        const std::string text = std::regex_replace(TestSupport::ReadWholeFile(path), comment, "");
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find_first_of(";{}", start);
            if (end == std::string::npos)
                end = text.size();
            std::string statement = text.substr(start, end - start);
            start = end + 1;
            const std::size_t event = statement.find("AudioEvent"), parameter = statement.find("AudioParam");
            if (event == std::string::npos && parameter == std::string::npos)
                continue;
            // The names come after the message (or open the trigger text that names it), not in a
            // condition before it.
            const std::size_t mention = std::min(event, parameter);
            statement = statement.substr(mention > 0 ? mention - 1 : 0);
            for (std::sregex_iterator it(statement.begin(), statement.end(), literal), stop; it != stop; ++it) {
                std::string name = (*it)[1];
                // A timeline's trigger text posts the name inside it.
                if (name.rfind("AudioEvent(", 0) == 0)
                    name = name.substr(11, name.size() - 12);
                if (!messages.count(name))
                    (event != std::string::npos ? found.events : found.parameters).insert(name);
            }
        }
    }
    return found;
}

std::vector<std::string> LintResources(const fs::path& resources)
{
    std::vector<std::string> problems;
    const fs::path root = resources / "Default";
    std::set<std::string> names;
    DuplicateNames(root, names, problems);
    const std::vector<DataFile> files = TrrFiles(root);
    std::map<std::string, std::string> prototypes;
    for (const DataFile& file : files)
        prototypes.emplace(file.path.stem().string(), file.text);
    Orlavane::Gameplay table;
    table.BuildTriggerTable();
    for (const DataFile& file : files) {
        Bindings(file, problems);
        DebugAids(file, problems);
        NamedFiles(file, names, problems);
        LevelNames(file, names, problems);
        TriggerTexts(file, table, problems);
        AnimationFrames(file, root, names, problems);
        Globals(file, problems);
        PixelTriggers(file, prototypes, problems);
        InstanceComponents(file, prototypes, problems);
    }
    SoundNames(resources, files, problems);
    return problems;
}

}
