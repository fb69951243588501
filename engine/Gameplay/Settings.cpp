#include "Gameplay/Settings.h"

#include "Containers/ReportError.h"
#include "FileIO/LibCurl.h"
#include "Gameplay/PlayerFiles.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Resource/ResourceManager.h"
#include "Resource/TextResource.h"
#include "Resource/TrrResource.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Shared/ErrorCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace Orlavane {

namespace {

constexpr const char* PlayerFileName = "Settings.trr";
// A settings file is a few lines; anything far larger is not one.
constexpr std::size_t MaxFileBytes = 64 * 1024;

void RegisterSettingsMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Settings>);
    MetaClassBuilder<Settings> metaClass(meta);
    LF_META_MEMBER(metaClass, m_mouseSensitivity, 0);
    LF_META_MEMBER(metaClass, m_inverseMouse, 0);
    LF_META_MEMBER(metaClass, m_defaultHost, 0);
    LF_META_MEMBER(metaClass, m_host, 0);
    LF_META_MEMBER(metaClass, m_useDefaultHost, 0);
    LF_META_MEMBER(metaClass, m_volume, 0);
}

// Used when "DefaultSettings.trr" cannot be had, so that callers always get an object.
Settings g_builtIn;
bool g_playerFileRead = false;
// "DefaultSettings.trr" was missing or held no Settings this run.
bool g_defaultsUnusable = false;
// The look-up name shares the key of the resource map it was found in (see DefaultSettings).
bool g_nameSharesKey = false;
std::optional<String> g_buildVersion;

bool IsHostNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsValidPort(StringRange digits)
{
    if (digits.Empty() || digits.Size() > 5)
        return false;
    long port = 0;
    for (char c : digits.View()) {
        if (c < '0' || c > '9')
            return false;
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535;
}

Settings* DefaultSettings()
{
    // Looked up on every call so a reloaded file is seen; a missing or wrong one is reported
    // once a run, not on every read of a setting.
    if (g_defaultsUnusable)
        return &g_builtIn;
    // The name keeps its hash: the first-person controller asks every frame. Once found it shares
    // the map key's text, so the key compares equal without comparing bytes; another map holding
    // another copy of the name still finds it by its bytes.
    static String name = String::FromLiteral("DefaultSettings.trr");
    ResourceManager* resources = ResourceManager::Instance();
    const ResourceManager::ResourceMap::Cell* held = resources ? resources->GetResources().Find(name) : nullptr;
    if (held && held->value->IsTrr()) {
        if (!g_nameSharesKey) {
            name = held->key;
            g_nameSharesKey = true;
        }
        if (Settings* settings = static_cast<TrrResource*>(held->value)->GetObject().As<Settings>())
            return settings;
    }
    RefVariant resource = held && held->value->IsTrr() ? static_cast<TrrResource*>(held->value)->GetObject()
                                                       : GetResourceRef(name.Range());
    if (!resource.m_data) {
        g_defaultsUnusable = true;
        return &g_builtIn;
    }
    if (Settings* settings = resource.As<Settings>())
        return settings;
    LF_ERROR("DefaultSettings.trr holds no Settings; the built-in settings are used.");
    g_defaultsUnusable = true;
    return &g_builtIn;
}

enum class Kind { Number, Bool, Text };

// The kind each member's value must have; the reader itself would take a list or a word where a
// number belongs without a word.
bool KindOf(StringRange name, Kind& kind)
{
    static const std::pair<const char*, Kind> kinds[] = {{"mouseSensitivity", Kind::Number},
        {"inverseMouse", Kind::Bool}, {"defaultHost", Kind::Text}, {"host", Kind::Text}, {"useDefaultHost", Kind::Bool},
        {"volume", Kind::Number}};
    for (const auto& [member, memberKind] : kinds) {
        if (StringRange::Equals(name, StringRange(member))) {
            kind = memberKind;
            return true;
        }
    }
    return false;
}

bool HasKind(StringRange value, Kind kind)
{
    std::string text(value.View());
    switch (kind) {
    case Kind::Bool:
        return text == "true" || text == "false";
    case Kind::Text:
        return text.size() >= 2 && text.front() == '"' && text.back() == '"';
    case Kind::Number: {
        char* end = nullptr;
        std::strtod(text.c_str(), &end);
        return !text.empty() && end == text.c_str() + text.size();
    }
    }
    return false;
}

// The settings may stand in "resource" itself, as the game writes them, or in a "Settings" object
// inside it, as the shipped defaults hold them: a player who copies that file edits this form.
bool IsSettingsObject(const JSONTree& tree, const JSONTree::Node& member)
{
    return StringRange::Equals(tree.Text(member.m_name), StringRange("Settings"))
        && member.m_value.m_list != JSONTree::NoList;
}

bool HoldsSettingsObject(const JSONTree& tree)
{
    for (const JSONTree::Node& root : tree.ChildrenOf(tree.Root())) {
        for (const JSONTree::Node& member : tree.ChildrenOf(root.m_value)) {
            if (IsSettingsObject(tree, member))
                return true;
        }
    }
    return false;
}

bool MembersHaveTheirKinds(const JSONTree& tree, const JSONTree::Part& part)
{
    for (const JSONTree::Node& member : tree.ChildrenOf(part)) {
        if (IsSettingsObject(tree, member)) {
            if (!MembersHaveTheirKinds(tree, member.m_value))
                return false;
            continue;
        }
        Kind kind;
        if (!KindOf(tree.Text(member.m_name), kind))
            continue;
        if (member.m_value.m_list != JSONTree::NoList || !HasKind(tree.Text(member.m_value), kind)) {
            LF_ERROR("%s: \"%.*s\" is not of its kind.", PlayerFileName,
                static_cast<int>(tree.Text(member.m_name).Size()), tree.Text(member.m_name).first);
            return false;
        }
    }
    return true;
}

// Every member of "resource" that the settings know holds a value of its kind.
bool MembersHaveTheirKinds(const JSONTree& tree)
{
    for (const JSONTree::Node& root : tree.ChildrenOf(tree.Root())) {
        if (!MembersHaveTheirKinds(tree, root.m_value))
            return false;
    }
    return true;
}

void ReadPlayerFile(Settings& settings)
{
    std::string path = PlayerFiles::PathOf(PlayerFileName);
    std::string bytes;
    PlayerFiles::ReadResult result = PlayerFiles::Read(path, MaxFileBytes, bytes);
    if (result == PlayerFiles::ReadResult::Absent)
        return;
    if (result == PlayerFiles::ReadResult::Read && ReadSettingsText(StringRange(bytes), settings))
        return;
    PlayerFiles::MoveAside(path);
}

}

LF_META_DEFINE(Settings, "Settings", RegisterSettingsMeta)

String Settings::ServerHost() const
{
    return GetServerHost(m_useDefaultHost, m_defaultHost, m_host);
}

bool IsValidHost(StringRange text)
{
    std::string_view view = text.View();
    std::size_t colon = view.find(':');
    std::string_view name = view.substr(0, colon);
    if (view.empty())
        return true;
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsHostNameCharacter))
        return false;
    return colon == std::string_view::npos || IsValidPort(StringRange(view.substr(colon + 1)));
}

bool ReadSettingsText(StringRange text, Settings& into)
{
    Settings read = into;
    int errors = 0;
    {
        ErrorCounter counter;
        JSONInput input(text, StringRange(PlayerFileName));
        if (MembersHaveTheirKinds(input.Tree())) {
            if (!GetMetaData<Settings>()->Serialize(input, &read, StringRange("resource")))
                LF_ERROR("%s holds no member \"resource\".", PlayerFileName);
            else if (HoldsSettingsObject(input.Tree()) && input.BeginMember(StringRange("resource"))) {
                GetMetaData<Settings>()->Serialize(input, &read, StringRange("Settings"));
                input.EndMember();
            }
        }
        errors = counter.Errors();
    }
    if (errors > 0) {
        LF_ERROR("%s could not be read; the settings keep their values.", PlayerFileName);
        return false;
    }
    if (!std::isfinite(read.m_mouseSensitivity) || !std::isfinite(read.m_volume)) {
        LF_ERROR("%s holds a number that is not finite; the settings keep their values.", PlayerFileName);
        return false;
    }
    if (!IsValidHost(read.m_host.Range()) || !IsValidHost(read.m_defaultHost.Range())) {
        LF_ERROR("%s holds a host that is not name[:port]; the settings keep their values.", PlayerFileName);
        return false;
    }
    read.m_mouseSensitivity = std::clamp(read.m_mouseSensitivity, Settings::MinSensitivity, Settings::MaxSensitivity);
    read.m_volume = std::clamp(read.m_volume, 0.0f, Settings::MaxVolume);
    into = read;
    return true;
}

String WriteSettingsText(const Settings& settings)
{
    JSONOutput output;
    GetMetaData<Settings>()->Serialize(output, const_cast<Settings*>(&settings), StringRange("resource"));
    return String::FromRange(output.Text());
}

Settings* GetSettings()
{
    Settings* settings = DefaultSettings();
    if (!g_playerFileRead) {
        g_playerFileRead = true;
        ReadPlayerFile(*settings);
    }
    return settings;
}

bool SaveSettings(const Settings& settings)
{
    String text = WriteSettingsText(settings);
    return PlayerFiles::Write(PlayerFiles::PathOf(PlayerFileName), text.Range().View());
}

void StartSettingsAfresh()
{
    g_playerFileRead = false;
    g_defaultsUnusable = false;
    g_nameSharesKey = false;
    g_builtIn = Settings();
    g_buildVersion.reset();
}

String GetBuildVersion()
{
    if (g_buildVersion)
        return *g_buildVersion;
    g_buildVersion = String::FromLiteral("unknown");
    ResourceManager* resources = ResourceManager::Instance();
    TextResource* text = resources ? resources->GetResource<TextResource>(StringRange("HgVersion.txt")) : nullptr;
    if (!text)
        return *g_buildVersion;
    // The file ends with a line break.
    StringRange version = text->Range();
    if (version.Size() < 2)
        LF_ERROR("HgVersion.txt holds no version; the build version is \"unknown\".");
    else
        g_buildVersion = String::FromRange(StringRange(version.first, version.last - 1));
    return *g_buildVersion;
}

}
