#include "Gameplay/SaveFile.h"

#include "Containers/ReportError.h"
#include "GameObject/Level.h"
#include "Gameplay/PlayerFiles.h"
#include "Math/FiniteVector.h"
#include "Meta/MetaData.h"
#include "Meta/Primitives/ToString.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Shared/ErrorCounter.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace SaveFile {

namespace {

constexpr const char* FileName = "Save.trr";
// Portal names are object names of the level files.
constexpr std::size_t MaxPortalName = 256;

using Node = JSONTree::Node;
using Part = JSONTree::Part;

bool IsList(const Part& part)
{
    return part.m_list != JSONTree::NoList;
}

bool IsQuoted(const JSONTree& tree, const Part& part)
{
    StringRange text = tree.Text(part);
    return !IsList(part) && text.Size() >= 2 && text.Front() == '"' && text.Back() == '"';
}

bool IsNamed(const JSONTree& tree, const Node& node, const char* name)
{
    return StringRange::Equals(tree.Text(node.m_name), StringRange(name));
}

bool IsNameList(const JSONTree& tree, const Part& part)
{
    if (!IsList(part) || tree.Count(part) > MaxNames)
        return false;
    for (const Node& name : tree.ChildrenOf(part))
        if (!IsQuoted(tree, name.m_value))
            return false;
    return true;
}

bool IsEntry(const JSONTree& tree, const Part& part)
{
    if (!IsList(part))
        return false;
    for (const Node& member : tree.ChildrenOf(part)) {
        bool text = IsNamed(tree, member, "portalName") || IsNamed(tree, member, "levelName");
        bool vector =
            IsNamed(tree, member, "projPos") || IsNamed(tree, member, "scale") || IsNamed(tree, member, "avatarPos");
        if ((text && !IsQuoted(tree, member.m_value)) || (vector && IsList(member.m_value)))
            return false;
    }
    return true;
}

// The shape of the text before anything is read from it: every known member of the kind it must
// have and no list longer than a save can hold, so that nothing large is made from a hostile file.
bool HasTheShapeOfASave(const JSONTree& tree)
{
    if (tree.Count(tree.Root()) != 1)
        return false;
    const Part& resource = tree.Child(tree.Root(), 0).m_value;
    if (!IsList(resource))
        return false;
    // A save always holds its stack.
    bool stack = false;
    for (const Node& member : tree.ChildrenOf(resource)) {
        bool sound = true;
        if (IsNamed(tree, member, "completedLevels") || IsNamed(tree, member, "openedDoors")) {
            sound = IsNameList(tree, member.m_value);
        } else if (IsNamed(tree, member, "completedTutorial")) {
            StringRange flag = tree.Text(member.m_value);
            sound = StringRange::Equals(flag, StringRange("true")) || StringRange::Equals(flag, StringRange("false"));
        } else if (IsNamed(tree, member, "prevLevelData")) {
            stack = true;
            sound = IsList(member.m_value) && tree.Count(member.m_value) <= MaxEntries;
            for (const Node& entry : tree.ChildrenOf(member.m_value))
                sound = sound && IsEntry(tree, entry.m_value);
        }
        if (!sound)
            return false;
    }
    return stack;
}

bool IsSoundEntry(const GameplaySpace::PrevLevelData& entry)
{
    const Transform& transform = entry.m_transform;
    const Matrix& rotation = transform.GetRotation();
    bool finite = IsFinite(entry.m_projPos) && IsFinite(entry.m_scale) && IsFinite(entry.m_avatarPos)
        && IsFinite(transform.GetPosition()) && IsFinite(transform.GetScale());
    for (int row = 0; row < 4; ++row)
        finite = finite && IsFinite(rotation[row]);
    StringRange level = entry.m_levelName.Range();
    std::string_view portal = entry.m_portalName.Range().View();
    bool portalSound = portal.size() <= MaxPortalName
        && std::none_of(portal.begin(), portal.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return finite && (level.Empty() || IsLevelName(level.View())) && portalSound;
}

bool IsSound(const GameplaySpace::SaveData& save)
{
    std::size_t entries = save.m_prevLevelData.Size();
    if (entries < 1 || entries > MaxEntries)
        return false;
    for (const GameplaySpace::PrevLevelData& entry : save.m_prevLevelData)
        if (!IsSoundEntry(entry))
            return false;
    for (const String& level : save.m_completedLevels)
        if (!IsLevelName(level.Range().View()))
            return false;
    return true;
}

}

String ToText(const GameplaySpace::SaveData& saveData)
{
    // The player comes back exactly where the game was left.
    ExactFloatText exact;
    JSONOutput output;
    GetMetaData<GameplaySpace::SaveData>()->Serialize(
        output, const_cast<GameplaySpace::SaveData*>(&saveData), StringRange("resource"));
    return String::FromRange(output.Text());
}

bool FromText(StringRange text, GameplaySpace::SaveData& into)
{
    ExactFloatText exact;
    GameplaySpace::SaveData read = into;
    int errors = 0;
    bool shaped = false;
    {
        ErrorCounter counter;
        JSONInput input(text, StringRange(FileName));
        shaped = HasTheShapeOfASave(input.Tree());
        if (shaped)
            GetMetaData<GameplaySpace::SaveData>()->Serialize(input, &read, StringRange("resource"));
        errors = counter.Errors();
    }
    if (errors > 0 || !shaped || !IsSound(read)) {
        LF_ERROR(
            "%s is damaged: it does not hold the player's progress as saved; the progress starts afresh.", FileName);
        return false;
    }
    into = read;
    return true;
}

bool Load(GameplaySpace::SaveData& saveData)
{
    std::string path = PlayerFiles::PathOf(FileName);
    std::string bytes;
    PlayerFiles::ReadResult result = PlayerFiles::Read(path, MaxBytes, bytes);
    if (result == PlayerFiles::ReadResult::Absent)
        return false;
    if (result == PlayerFiles::ReadResult::Read && FromText(StringRange(bytes), saveData))
        return true;
    PlayerFiles::MoveAside(path);
    return false;
}

bool Save(const GameplaySpace::SaveData& saveData)
{
    String text = ToText(saveData);
    return PlayerFiles::Write(PlayerFiles::PathOf(FileName), text.Range().View());
}

}

}
