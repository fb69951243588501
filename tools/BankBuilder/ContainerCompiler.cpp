#include "ItemCompiler.h"

namespace Content {

using namespace SE::Tools;

void ItemCompiler::Add(const PlannedRandomSequence& container)
{
    AddStateSets(container.node.stateSets);
    m_bank.items.push_back(
        BankItems::RandomSequence(NameId(container.node.name), container.container, container.node.params));
}

void ItemCompiler::Add(const PlannedSwitch& container)
{
    AddStateSets(container.node.stateSets);
    m_bank.items.push_back(
        BankItems::SwitchContainer(NameId(container.node.name), container.container, container.node.params));
}

void ItemCompiler::Add(const PlannedBlend& blend)
{
    AddStateSets(blend.node.stateSets);
    m_bank.items.push_back(
        BankItems::LayerContainer(NameId(blend.node.name), blend.children, blend.layers, blend.node.params));
}

void ItemCompiler::Add(const PlannedMixer& mixer)
{
    AddStateSets(mixer.node.stateSets);
    m_bank.items.push_back(BankItems::ActorMixer(NameId(mixer.node.name), mixer.node.params, mixer.children));
}

}
