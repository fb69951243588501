#include "ResourceLint.h"

#include "BankScript.h"
#include "Platform/InputKey.h"
#include "Input/KeyNames.h"
#include "TestSupport.h"

#include <map>
#include <regex>
#include <set>

namespace ContentTest {

const std::vector<std::string> CodeSoundEvents = {"BeginLevel", "To2D", "To3D", "ProjectionFail", "RaiseMusicVolume",
    "Orlavane", "Jump", "Death", "Play_goal", "Play_selection", "FirstRotation", "Begin2D", "Play_Unlock_Mechanism",
    "OpenDoorEnd", "PlayLayer0", "PlayArcadeMusic", "PlayLevel1Music", "BeginMusic"};

const std::vector<std::string> CodeGameParameters = {
    "MasterVolume", "VolumeSetting", "Arcade1Vol", "Arcade2Vol", "distanceToGoal"};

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

void NamedFiles(const DataFile& file, const std::set<std::string>& names, std::vector<std::string>& problems)
{
    static const std::regex named(
        R"re(\b(meshFile|diffuseFile|emissiveFile|normalMapFile|passName|targetsName|file)\s*=\s*"([^"]+)")re");
    static const std::regex proto(R"re(\bprotoBase\s*=\s*"?([A-Za-z0-9_]+)"?)re");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), named), end; it != end; ++it)
        if (!names.count((*it)[2]))
            problems.push_back(
                file.path.string() + ": " + std::string((*it)[1]) + " \"" + std::string((*it)[2]) + "\" names no file");
    for (std::sregex_iterator it(file.text.begin(), file.text.end(), proto), end; it != end; ++it)
        if (!names.count(std::string((*it)[1]) + ".trr"))
            problems.push_back(file.path.string() + ": the prototype " + std::string((*it)[1]) + " does not exist");
}

void SoundNames(const fs::path& resources, const std::vector<DataFile>& files, std::vector<std::string>& problems)
{
    std::set<std::string> events, parameters;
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
    }
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const std::string& name : CodeSoundEvents)
        wanted.emplace_back(name, "the code");
    static const std::regex posted(R"re(AudioEvent\(\s*"?([A-Za-z0-9_]+)"?\s*\))re");
    for (const DataFile& file : files)
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), posted), end; it != end; ++it)
            wanted.emplace_back((*it)[1], file.path.string());
    for (const auto& [name, where] : wanted)
        if (!events.count(name))
            problems.push_back("the sound event \"" + name + "\" that " + where + " posts is in no bank");
    for (const std::string& name : CodeGameParameters)
        if (!parameters.count(name))
            problems.push_back("the game parameter \"" + name + "\" that the code sets is in no bank");
}

}

std::vector<std::string> LintResources(const fs::path& resources)
{
    std::vector<std::string> problems;
    const fs::path root = resources / "Default";
    std::set<std::string> names;
    DuplicateNames(root, names, problems);
    const std::vector<DataFile> files = TrrFiles(root);
    for (const DataFile& file : files) {
        Bindings(file, problems);
        NamedFiles(file, names, problems);
    }
    SoundNames(resources, files, problems);
    return problems;
}

}
