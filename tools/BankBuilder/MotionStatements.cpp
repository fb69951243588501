#include "ScriptReader.h"

namespace Content {

bool ScriptReader::Motion(ScriptWords& words)
{
    PlannedMotionNode planned;
    if (!words.Next(planned.node.name, "a name and its options")
        || !Claim(words, planned.node.name, {NameKind::MotionNode, m_plan.items.size()}))
        return false;
    while (!words.AtEnd()) {
        bool taken = false;
        if (!NodeOption(words, planned.node, taken))
            return false;
        if (!taken)
            return words.Unknown("the node options");
    }
    m_plan.feedback = true;
    Begin(std::move(planned));
    return true;
}

bool ScriptReader::MotionSource(ScriptWords& words)
{
    auto* planned = Current<PlannedMotionNode>(words, "a motion node");
    if (!planned)
        return false;
    SE::Tools::BankMotionSource source;
    long plugin = 0;
    if (!words.Integer(0, 4095, source.companyId) || !words.Integer(0, 65535, source.deviceId))
        return false;
    source.source.pluginId = 5; // a motion source plug-in
    while (!words.AtEnd()) {
        if (words.Take("offset")) {
            if (!words.Number(-96.0, 24.0, source.volumeOffset))
                return false;
        } else if (words.Take("plugin")) {
            if (!words.Integer(0, 65535, plugin))
                return false;
            source.source.pluginId =
                static_cast<uint32_t>(plugin) << 16 | static_cast<uint32_t>(source.companyId) << 4 | 5;
        } else if (words.Take("params")) {
            // The plug-in's parameter block, as hexadecimal bytes.
            std::string hex;
            if (!words.Next(hex, "the parameter block in hexadecimal"))
                return false;
            if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return words.Fail("\"" + hex + "\" should be bytes in hexadecimal");
            for (size_t i = 0; i < hex.size(); i += 2)
                source.source.params.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        } else {
            return words.Unknown("offset, plugin and params");
        }
    }
    source.source.sourceId = NameId(planned->node.name + "_source" + std::to_string(planned->sources.size()));
    planned->sources.push_back(source);
    return true;
}

}
