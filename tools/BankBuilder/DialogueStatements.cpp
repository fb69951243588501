#include "ScriptReader.h"

#include <algorithm>

namespace Content {

bool ScriptReader::Dialogue(ScriptWords& words)
{
    PlannedDialogue dialogue;
    if (!words.Next(dialogue.name, "a name, its arguments and its options")
        || !Claim(words, dialogue.name, {NameKind::Dialogue, m_plan.dialogues.size()}))
        return false;
    while (!words.AtEnd()) {
        if (words.Take("weighted")) {
            dialogue.mode = 1;
        } else if (words.Take("probability")) {
            if (!words.Integer(0, 100, dialogue.probability))
                return false;
        } else if (words.Take("by")) {
            while (!words.AtEnd() && words.Peek() != "weighted" && words.Peek() != "probability") {
                std::string argument;
                words.Next(argument, "");
                if (!IsName(argument))
                    return words.Fail("\"" + argument + "\" is not a name (letters, digits, '_')");
                dialogue.arguments.push_back(NameId(argument));
            }
        } else {
            return words.Unknown("by, weighted and probability");
        }
    }
    if (dialogue.arguments.empty() || dialogue.arguments.size() > 16)
        return words.Fail("\"dialogue\" names one to sixteen arguments after \"by\"");
    m_plan.dialogues.push_back(dialogue);
    m_dialogueCurrent = true;
    return true;
}

bool ScriptReader::DialoguePath(ScriptWords& words)
{
    if (!m_dialogueCurrent)
        return words.Fail("\"line\" follows a dialogue");
    PlannedDialogue& dialogue = m_plan.dialogues.back();
    // Each line adds at most one node a level to a tree whose places are 16-bit.
    if ((dialogue.paths.size() + 1) * (dialogue.arguments.size() + 1) >= 65535)
        return words.Fail("a dialogue holds too many lines for its tree");
    PlannedDialoguePath path;
    // One value a argument, "*" for any value, then the node it plays.
    for (size_t i = 0; i < dialogue.arguments.size(); ++i) {
        std::string value;
        if (!words.Next(value, "a value (or *) for each argument, then the node it plays"))
            return false;
        if (value != "*" && !IsName(value))
            return words.Fail("\"" + value + "\" is not a name (letters, digits, '_') nor *");
        path.values.push_back(value == "*" ? 0 : NameId(value));
    }
    if (!NextRef(words,
            {NameKind::Sound, NameKind::RandomSequence, NameKind::Switch, NameKind::Blend, NameKind::MotionNode},
            "node", path.nodeId))
        return false;
    while (!words.AtEnd()) {
        if (words.Take("weight")) {
            if (!words.Integer(0, 100, path.weight))
                return false;
        } else if (words.Take("probability")) {
            if (!words.Integer(0, 100, path.probability))
                return false;
        } else {
            return words.Unknown("weight and probability");
        }
    }
    for (const PlannedDialoguePath& other : dialogue.paths)
        if (other.values == path.values)
            return words.Fail("these values are given a node twice");
    dialogue.paths.push_back(path);
    return true;
}

}
