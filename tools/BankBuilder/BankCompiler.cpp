#include "BankCompiler.h"

#include "BankItems.h"
#include "BankWriter.h"
#include "Base/SeIdFromString.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"

namespace Content {

namespace {

using namespace SE::Tools;

uint32_t Id(const std::string& name)
{
    return SE::SoundEngine::GetIDFromString(name.c_str());
}

// Ids of the actions that no name gives: the event's id and the action's place, hashed as a name.
uint32_t ActionId(const std::string& event, size_t index)
{
    return Id(event + "_action" + std::to_string(index));
}

}

std::vector<CompiledFile> CompileBank(const BankPlan& plan, const std::vector<MadeMedia>& media)
{
    BankDescription bank;
    bank.bankId = Id(plan.name);
    std::vector<CompiledFile> files;

    if (!plan.parameters.empty()) {
        BankProjectSettings settings;
        for (const PlannedParameter& parameter : plan.parameters)
            settings.gameParameters.push_back({Id(parameter.name), parameter.defaultValue});
        bank.settings = settings;
    }

    for (const PlannedBus& bus : plan.buses) {
        BankBusParams params = BankBusParams::Under(bus.parent.empty() ? 0 : Id(bus.parent));
        if (bus.volume != 0.0f)
            params.properties.push_back(BankProperty::Float(SE::SeProp_Volume, bus.volume));
        for (const PlannedControl& control : plan.controls) {
            if (control.bus != bus.name)
                continue;
            BankRtpcCurve curve;
            curve.gameParameterId = Id(control.parameter);
            curve.parameterId = SE::SeProp_Volume;
            curve.curveId = Id(bus.name + "_" + control.parameter);
            for (const auto& [x, y] : control.points)
                curve.points.push_back(BankGraphPoint::Value(x, y));
            params.rtpcs.push_back(curve);
        }
        bank.items.push_back(BankItems::Bus(Id(bus.name), params));
    }

    for (const MadeMedia& made : media) {
        if (made.streamed)
            files.push_back({std::to_string(Id(made.name)) + ".wem", made.bytes});
        else
            bank.media.push_back({Id(made.name), made.bytes});
    }

    for (const PlannedSound& sound : plan.sounds) {
        bool streamed = false;
        for (const MadeMedia& made : media)
            if (made.name == sound.media)
                streamed = made.streamed;
        BankSourceRecord source = BankItems::InBankSource(Id(sound.media), bank.bankId);
        if (streamed) {
            source.pluginId = BankItems::VorbisCodec;
            source.streamType = 1;
            source.fileId = Id(sound.media);
        } else {
            source.pluginId = BankItems::PcmCodec;
        }
        BankNodeParams params;
        params.outputBusId = Id(sound.bus);
        params.positioning.overridesParent = true;
        // Mono media play from the front pair, not the centre speaker alone.
        params.properties.push_back(BankProperty::Float(SE::SeProp_CenterPercent, 0.0f));
        if (sound.volume != 0.0f)
            params.properties.push_back(BankProperty::Float(SE::SeProp_Volume, sound.volume));
        params.properties.push_back(BankProperty::Int(SE::SeProp_LoopCount, sound.loop ? 0 : 1));
        bank.items.push_back(BankItems::Sound(Id(sound.name), source, params));
    }

    for (const PlannedEvent& event : plan.events) {
        std::vector<uint32_t> actionIds;
        for (size_t i = 0; i < event.actions.size(); ++i) {
            const PlannedAction& planned = event.actions[i];
            const uint32_t actionId = ActionId(event.name, i);
            bank.items.push_back(planned.play ? BankItems::PlayAction(actionId, Id(planned.sound), bank.bankId)
                                              : BankItems::StopAction(actionId, Id(planned.sound)));
            actionIds.push_back(actionId);
        }
        bank.items.push_back(BankWriter::EventItem(Id(event.name), actionIds));
    }

    bank.bankNames.push_back({bank.bankId, plan.name});
    files.insert(files.begin(), {plan.name + ".bnk", BankWriter::Write(bank)});
    return files;
}

}
