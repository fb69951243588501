#include "BankCompiler.h"

#include "ItemCompiler.h"

#include "Base/SeIdFromString.h"

namespace Content {

using namespace SE::Tools;

void ItemCompiler::Add(const PlannedItem& item)
{
    std::visit([this](const auto& planned) { Add(planned); }, item);
}

void ItemCompiler::Add(const PlannedEvent& event)
{
    std::vector<uint32_t> actionIds;
    for (size_t i = 0; i < event.actions.size(); ++i) {
        // Actions have no names: the event's name and the action's place make one.
        const uint32_t actionId = NameId(event.name + "_action" + std::to_string(i));
        m_bank.items.push_back(BankItems::Action(actionId, event.actions[i]));
        actionIds.push_back(actionId);
    }
    m_bank.items.push_back(BankWriter::EventItem(NameId(event.name), actionIds));
}

void ItemCompiler::Add(const PlannedBus& bus)
{
    AddStateSets(bus.stateSets);
    const uint32_t id = NameId(bus.name);
    m_bank.items.push_back(bus.type == 20 ? BankItems::AuxBus(id, bus.params)
            : bus.type == 16              ? BankItems::MotionBus(id, bus.params)
                                          : BankItems::Bus(id, bus.params));
}

void ItemCompiler::Add(const PlannedSound& sound)
{
    AddStateSets(sound.node.stateSets);
    m_bank.items.push_back(BankItems::Sound(NameId(sound.node.name), Source(sound.media), sound.node.params));
}

void ItemCompiler::AddStateSets(const std::vector<PlannedStateSet>& sets)
{
    for (const PlannedStateSet& set : sets)
        m_bank.items.push_back(BankWriter::StateItem(set.id, set.properties));
}

const MadeMedia& ItemCompiler::Made(const std::string& media) const
{
    for (const MadeMedia& made : m_media)
        if (made.name == media)
            return made;
    static const MadeMedia none;
    return none;
}

BankSourceRecord ItemCompiler::Source(const std::string& media) const
{
    const uint32_t mediaId = NameId(media);
    BankSourceRecord source = BankItems::InBankSource(mediaId, m_bank.bankId);
    if (Made(media).streamed) {
        source.pluginId = BankItems::VorbisCodec;
        source.streamType = 1;
        source.fileId = mediaId;
    } else {
        source.pluginId = BankItems::PcmCodec;
    }
    return source;
}

std::vector<CompiledFile> CompileBank(const BankPlan& plan, const std::vector<MadeMedia>& media)
{
    BankDescription bank;
    bank.bankId = NameId(plan.name);
    bank.feedback = plan.feedback ? 1 : 0;
    std::vector<CompiledFile> files;

    if (!plan.parameters.empty() || !plan.stateGroups.empty() || !plan.switchMappings.empty()) {
        BankProjectSettings settings;
        for (const PlannedParameter& parameter : plan.parameters)
            settings.gameParameters.push_back({NameId(parameter.name), parameter.defaultValue});
        settings.stateGroups = plan.stateGroups;
        settings.switchMappings = plan.switchMappings;
        bank.settings = settings;
    }

    bank.environment = plan.environment;

    for (const MadeMedia& made : media) {
        if (made.streamed)
            files.push_back({std::to_string(NameId(made.name)) + ".wem", made.bytes});
        else
            bank.media.push_back({NameId(made.name), made.bytes});
    }

    ItemCompiler compiler(plan, media, bank);
    for (const PlannedItem& item : plan.items)
        compiler.Add(item);
    for (const PlannedEvent& event : plan.events)
        compiler.Add(event);
    for (const PlannedDialogue& dialogue : plan.dialogues)
        compiler.Add(dialogue);

    bank.bankNames.push_back({bank.bankId, plan.name});
    files.insert(files.begin(), {plan.name + ".bnk", BankWriter::Write(bank)});
    return files;
}

}
