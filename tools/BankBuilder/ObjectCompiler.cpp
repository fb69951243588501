#include "ItemCompiler.h"

#include <algorithm>
#include <map>

namespace Content {

using namespace SE::Tools;

void ItemCompiler::Add(const PlannedAttenuation& attenuation)
{
    m_bank.items.push_back(BankItems::Attenuation(NameId(attenuation.name), attenuation.attenuation));
}

void ItemCompiler::Add(const PlannedEffect& effect)
{
    const uint32_t id = NameId(effect.name);
    m_bank.items.push_back(
        effect.custom ? BankItems::CustomEffect(id, effect.effect) : BankItems::EffectShareSet(id, effect.effect));
}

void ItemCompiler::Add(const PlannedMotionNode& motion)
{
    AddStateSets(motion.node.stateSets);
    m_bank.items.push_back(BankItems::MotionNode(NameId(motion.node.name), motion.sources, motion.node.params));
}

namespace {

// The lines as a tree of their values: each level's children sorted by value, a leaf the node.
struct DialogueTrie {
    std::map<uint32_t, DialogueTrie> children;
    const PlannedDialoguePath* leaf = nullptr;
};

}

void ItemCompiler::Add(const PlannedDialogue& dialogue)
{
    DialogueTrie root;
    for (const PlannedDialoguePath& path : dialogue.paths) {
        DialogueTrie* at = &root;
        for (uint32_t value : path.values)
            at = &at->children[value];
        at->leaf = &path;
    }
    // Breadth first: the root, then each node's children together, in the order of their keys.
    BankDialogueEvent event;
    event.arguments = dialogue.arguments;
    event.probability = dialogue.probability;
    event.mode = dialogue.mode;
    std::vector<std::pair<uint32_t, const DialogueTrie*>> queue = {{0, &root}};
    for (size_t i = 0; i < queue.size(); ++i) {
        const auto [key, trie] = queue[i];
        if (trie->leaf) {
            event.tree.push_back(
                BankDialogueNode::Leaf(key, trie->leaf->nodeId, trie->leaf->weight, trie->leaf->probability));
            continue;
        }
        event.tree.push_back(BankDialogueNode::Branch(
            key, static_cast<uint16_t>(queue.size()), static_cast<uint16_t>(trie->children.size())));
        for (const auto& [value, child] : trie->children)
            queue.emplace_back(value, &child);
    }
    m_bank.items.push_back(BankItems::DialogueEvent(NameId(dialogue.name), event));
}

}
