#include "BankItems.h"

#include "ByteWriter.h"
#include "ItemWriter.h"

#include <cstring>

namespace SE::Tools
{

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

void Properties(ItemWriter& w, const std::vector<BankProperty>& properties)
{
    w.Count8("properties", properties.size());
    for (const BankProperty& property : properties)
        w.out.U8(property.id);
    for (const BankProperty& property : properties)
        w.out.U32(property.bits);
}

void Ranges(ItemWriter& w, const std::vector<BankRange>& ranges)
{
    w.Count8("ranges", ranges.size());
    for (const BankRange& range : ranges)
        w.out.U8(range.id);
    for (const BankRange& range : ranges)
        w.out.U32(range.minBits).U32(range.maxBits);
}

void Rtpcs(ItemWriter& w, const std::vector<BankRtpcCurve>& rtpcs)
{
    w.Count16("rtpcs", rtpcs.size());
    for (const BankRtpcCurve& rtpc : rtpcs)
    {
        w.out.U32(rtpc.gameParameterId).U32(rtpc.parameterId).U32(rtpc.curveId).U8(rtpc.scaling);
        w.Count16("points", rtpc.points.size());
        w.Points(rtpc.points);
    }
}

void StateGroups(ItemWriter& w, const std::vector<BankStateGroupUse>& groups)
{
    w.Count32("stateGroups", groups.size());
    for (const BankStateGroupUse& group : groups)
    {
        w.out.U32(group.groupId).U8(group.syncType);
        w.Count16("states", group.states.size());
        for (const auto& [state, set] : group.states)
            w.out.U32(state).U32(set);
    }
}

void Positioning(ItemWriter& w, const BankPositioning& p)
{
    w.out.U8(p.overridesParent);
    if (!p.overridesParent)
        return;
    w.out.U8(p.is3D);
    if (!p.is3D)
    {
        w.out.U8(p.panning2D);
        return;
    }
    w.out.U32(p.kind).U32(p.attenuationId).U8(p.spatialize);
    if (p.kind == 3)
    {
        w.out.U8(p.updateEveryFrame);
        return;
    }
    if (p.kind != 2)
        return;
    w.out.U32(p.pathMode).U8(p.loopingPath).U32(p.transitionMs).U8(p.listenerRelative);
    w.Count32("vertices", p.vertices.size());
    for (const BankPathVertex& v : p.vertices)
        w.out.F32(v.x).F32(v.y).F32(v.z).U32(v.durationMs);
    w.Count32("pathItems", p.items.size());
    for (const BankPathItem& item : p.items)
        w.out.U32(item.firstVertex).U32(item.vertexCount);
    for (const BankPathItem& item : p.items)
        w.out.F32(item.rangeX).F32(item.rangeY);
}

void MotionBus(ItemWriter& w, const std::optional<uint32_t>& motionBusId)
{
    if (motionBusId)
        w.out.U32(*motionBusId);
}

ItemWriter NodeParams(const BankNodeParams& params)
{
    ItemWriter w;
    w.out.U8(params.effectsOverrideParent);
    w.Count8("effects", params.effects.size());
    if (!params.effects.empty())
    {
        w.out.U8(params.bypassBits);
        for (const BankEffect& effect : params.effects)
            w.out.U8(effect.slot).U32(effect.effectId).U8(effect.shareSet).U8(effect.rendered);
    }
    w.out.U32(params.outputBusId).U32(params.parentId);
    w.out.U8(params.priorityOverridesParent).U8(params.priorityDistanceOffset);
    Properties(w, params.properties);
    Ranges(w, params.ranges);
    Positioning(w, params.positioning);

    const BankAuxSends& aux = params.auxSends;
    w.out.U8(aux.overridesGameDefined)
        .U8(aux.usesGameDefined)
        .U8(aux.overridesUserDefined)
        .U8(aux.userBuses.has_value());
    if (aux.userBuses)
        for (uint32_t bus : *aux.userBuses)
            w.out.U32(bus);

    const BankAdvancedSettings& a = params.advanced;
    w.out.U8(a.virtualResumeMode).U8(a.killNewest).U8(a.useVirtualBehaviour).U16(a.maxInstances).U8(a.globalLimit);
    w.out.U8(a.virtualBehaviour).U8(a.limitOverridesParent).U8(a.virtualOverridesParent);

    StateGroups(w, params.stateGroups);
    Rtpcs(w, params.rtpcs);
    MotionBus(w, params.motionBusId);
    return w;
}

ItemWriter SourceRecord(const BankSourceRecord& s)
{
    ItemWriter w;
    w.out.U32(s.pluginId).U32(s.streamType).U32(s.sourceId).U32(s.fileId);
    if (s.streamType != 1)
        w.out.U32(s.fileOffset).U32(s.inMemorySize);
    w.out.U8(s.bits);
    const uint32_t pluginType = s.pluginId & 15;
    if (pluginType == 2 || pluginType == 5)
    {
        w.Count32("params", s.params.size());
        w.out.Bytes(s.params);
    }
    return w;
}

void Exceptions(ItemWriter& w, const std::vector<std::pair<uint32_t, bool>>& exceptions)
{
    w.Count32("exceptions", exceptions.size());
    for (const auto& [id, isBus] : exceptions)
        w.out.U32(id).U8(isBus);
}

void ActionClassPart(ItemWriter& w, const BankAction& a)
{
    const uint8_t kind = static_cast<uint8_t>(a.type >> 8);
    switch (kind)
    {
    case 0x04:
        w.out.U8(a.curve).U32(a.bankId);
        break;
    case 0x01:
    case 0x06:
    case 0x07:
        w.out.U8(a.curve);
        Exceptions(w, a.exceptions);
        break;
    case 0x02:
    case 0x03:
        w.out.U8(a.curve).U8(a.flag);
        Exceptions(w, a.exceptions);
        break;
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x13:
    case 0x14:
        w.out.U8(a.curve).U8(a.valueMeaning).F32(a.base).F32(a.min).F32(a.max);
        Exceptions(w, a.exceptions);
        break;
    case 0x12:
    case 0x19:
        w.out.U32(a.groupId).U32(a.stateId);
        break;
    case 0x1A:
    case 0x1B:
        w.out.U8(a.flag).U8(a.bypassMask);
        Exceptions(w, a.exceptions);
        break;
    case 0x1E:
        w.out.U8(a.isPercent).F32(a.base).F32(a.min).F32(a.max).U8(a.snapToMarker);
        Exceptions(w, a.exceptions);
        break;
    default: // use state, break, trigger and kinds without a class read nothing more
        break;
    }
}

BankBuiltItem EffectItem(uint8_t type, uint32_t id, const BankEffectObject& e)
{
    ItemWriter w;
    w.out.U32(id).U32(e.pluginId);
    w.Count32("paramsSize", e.params.size());
    w.out.Bytes(e.params);
    w.Count8("media", e.media.size());
    for (const auto& [index, mediaId] : e.media)
        w.out.U8(index).U32(mediaId);
    Rtpcs(w, e.rtpcs);
    return w.Build(type);
}

BankBuiltItem BusItem(uint8_t type, uint32_t id, const BankBusParams& b)
{
    ItemWriter w;
    w.out.U32(id).U32(b.parentBusId);
    Properties(w, b.properties);
    w.out.U8(b.killNewest).U8(b.useVirtualBehaviour).U16(b.maxInstances).U8(b.limitOverridesParent);
    w.out.U16(b.channelMask).U16(0);
    w.out.U32(b.recoveryMs).F32(b.maxDuckVolume);
    w.Count32("ducks", b.ducks.size());
    for (const BankDuck& duck : b.ducks)
        w.out.U32(duck.targetBusId)
            .F32(duck.volume)
            .U32(duck.fadeOutMs)
            .U32(duck.fadeInMs)
            .U8(duck.curve)
            .U8(duck.targetProperty);
    w.Count8("effects", b.effects.size());
    if (!b.effects.empty())
    {
        w.out.U8(b.bypassBits);
        for (const BankEffect& effect : b.effects)
            w.out.U8(effect.slot).U32(effect.effectId).U8(effect.shareSet).U8(0);
    }
    Rtpcs(w, b.rtpcs);
    StateGroups(w, b.stateGroups);
    MotionBus(w, b.motionBusId);
    return w.Build(type);
}
}

BankProperty BankProperty::Float(uint8_t id, float value)
{
    return {id, FloatBits(value)};
}

BankProperty BankProperty::Int(uint8_t id, int32_t value)
{
    return {id, static_cast<uint32_t>(value)};
}

BankRange BankRange::Float(uint8_t id, float min, float max)
{
    return {id, FloatBits(min), FloatBits(max)};
}

BankRange BankRange::Int(uint8_t id, int32_t min, int32_t max)
{
    return {id, static_cast<uint32_t>(min), static_cast<uint32_t>(max)};
}

BankBuiltItem& BankBuiltItem::Cut(size_t keep)
{
    if (keep < m_item.body.size())
        m_item.body.resize(keep);
    return *this;
}

BankBuiltItem& BankBuiltItem::SetCount(const std::string& name, uint32_t value)
{
    for (const CountField& field : m_counts)
    {
        if (field.name != name)
            continue;
        for (uint8_t i = 0; i < field.width && field.offset + i < m_item.body.size(); ++i)
            m_item.body[field.offset + i] = static_cast<uint8_t>(value >> (8 * i));
        break;
    }
    return *this;
}

bool BankBuiltItem::HasCount(const std::string& name) const
{
    for (const CountField& field : m_counts)
        if (field.name == name)
            return true;
    return false;
}

std::vector<uint8_t> BankItems::NodeParamsBody(const BankNodeParams& params)
{
    return NodeParams(params).out.Take();
}

std::vector<uint8_t> BankItems::SourceRecordBody(const BankSourceRecord& source)
{
    return SourceRecord(source).out.Take();
}

BankSourceRecord BankItems::InBankSource(uint32_t mediaId, uint32_t bankId, uint32_t size)
{
    BankSourceRecord source;
    source.sourceId = mediaId;
    source.fileId = bankId;
    source.inMemorySize = size;
    return source;
}

BankBuiltItem BankItems::Sound(uint32_t id, const BankSourceRecord& source, const BankNodeParams& params)
{
    ItemWriter w;
    w.out.U32(id);
    w.Append(SourceRecord(source));
    w.Append(NodeParams(params));
    return w.Build(2);
}

BankBuiltItem BankItems::MotionNode(
    uint32_t id, const std::vector<BankMotionSource>& sources, const BankNodeParams& params)
{
    ItemWriter w;
    w.out.U32(id);
    w.Count32("sources", sources.size());
    for (const BankMotionSource& source : sources)
    {
        w.out.U16(source.companyId).U16(source.deviceId).F32(source.volumeOffset);
        w.Append(SourceRecord(source.source));
    }
    w.Append(NodeParams(params));
    return w.Build(17);
}

BankBuiltItem BankItems::ActorMixer(uint32_t id, const BankNodeParams& params, const std::vector<uint32_t>& children)
{
    ItemWriter w;
    w.out.U32(id);
    w.Append(NodeParams(params));
    w.Children(children);
    return w.Build(7);
}

BankBuiltItem BankItems::Bus(uint32_t id, const BankBusParams& params)
{
    return BusItem(8, id, params);
}

BankBuiltItem BankItems::AuxBus(uint32_t id, const BankBusParams& params)
{
    return BusItem(20, id, params);
}

BankBuiltItem BankItems::MotionBus(uint32_t id, const BankBusParams& params)
{
    return BusItem(16, id, params);
}

BankBuiltItem BankItems::Action(uint32_t id, const BankAction& action)
{
    ItemWriter w;
    w.out.U32(id).U16(action.type).U32(action.targetId).U8(action.targetIsBus);
    Properties(w, action.properties);
    Ranges(w, action.ranges);
    ActionClassPart(w, action);
    return w.Build(3);
}

BankBuiltItem BankItems::PlayAction(uint32_t id, uint32_t targetId, uint32_t bankId)
{
    BankAction play;
    play.type = 0x0403;
    play.targetId = targetId;
    play.bankId = bankId;
    return Action(id, play);
}

BankBuiltItem BankItems::StopAction(uint32_t id, uint32_t targetId)
{
    BankAction stop;
    stop.type = 0x0103;
    stop.targetId = targetId;
    return Action(id, stop);
}

BankBuiltItem BankItems::RandomSequence(uint32_t id, const BankRandomSequence& c, const BankNodeParams& params)
{
    ItemWriter w;
    w.out.U32(id);
    w.Append(NodeParams(params));
    w.out.U16(c.loopCount).F32(c.transitionMs).F32(c.transitionMinMs).F32(c.transitionMaxMs).U16(c.avoidRepeat);
    w.out.U8(c.transitionMode).U8(c.randomMode).U8(c.playMode).U8(0);
    w.out.U8(c.resetAtEachPlay).U8(c.restartBackward).U8(c.continuous).U8(c.global);
    w.Children(c.children);
    w.Count16("playlist", c.playlist.size());
    for (const auto& [child, weight] : c.playlist)
        w.out.U32(child).U32(weight);
    return w.Build(5);
}

BankBuiltItem BankItems::SwitchContainer(uint32_t id, const BankSwitchContainer& c, const BankNodeParams& params)
{
    ItemWriter w;
    w.out.U32(id);
    w.Append(NodeParams(params));
    w.out.U32(c.groupType).U32(c.groupId).U32(c.defaultSwitch).U8(c.continuous);
    w.Children(c.children);
    w.Count32("switches", c.switches.size());
    for (const auto& [switchId, children] : c.switches)
    {
        w.out.U32(switchId);
        w.Count32("switchChildren", children.size());
        for (uint32_t child : children)
            w.out.U32(child);
    }
    w.Count32("childParams", c.childParams.size());
    for (const BankSwitchChildParams& p : c.childParams)
        w.out.U32(p.childId)
            .U8(p.playFirstOnly)
            .U8(p.continueAcrossSwitches)
            .U32(p.onSwitchMode)
            .U32(p.fadeOutMs)
            .U32(p.fadeInMs);
    return w.Build(6);
}

BankBuiltItem BankItems::LayerContainer(uint32_t id, const std::vector<uint32_t>& children,
    const std::vector<BankLayer>& layers, const BankNodeParams& params)
{
    ItemWriter w;
    w.out.U32(id);
    w.Append(NodeParams(params));
    w.Children(children);
    w.Count32("layers", layers.size());
    for (const BankLayer& layer : layers)
    {
        w.out.U32(layer.id);
        Rtpcs(w, layer.rtpcs);
        w.out.U32(layer.crossfadeParameterId);
        w.Count32("associations", layer.associations.size());
        for (const auto& [child, points] : layer.associations)
        {
            w.out.U32(child);
            w.Count32("crossfadePoints", points.size());
            w.Points(points);
        }
    }
    return w.Build(9);
}

BankBuiltItem BankItems::DialogueEvent(uint32_t id, const BankDialogueEvent& e)
{
    ItemWriter w;
    w.out.U32(id);
    w.Count32("depth", e.arguments.size());
    for (uint32_t argument : e.arguments)
        w.out.U32(argument);
    w.Count32("treeSize", e.tree.size() * 12);
    w.out.U8(e.probability).U8(e.mode);
    for (const BankDialogueNode& node : e.tree)
        w.out.U32(node.key).U32(node.payload).U16(node.weight).U16(node.probability);
    return w.Build(15);
}

BankBuiltItem BankItems::Attenuation(uint32_t id, const BankAttenuation& a)
{
    ItemWriter w;
    w.out.U32(id).U8(a.coneEnabled);
    if (a.coneEnabled)
        w.out.F32(a.insideDegrees).F32(a.outsideDegrees).F32(a.coneMaxAttenuation).F32(a.coneLowPass);
    for (uint8_t curve : a.propertyCurves)
        w.out.U8(curve);
    w.Count8("curves", a.curves.size());
    for (const BankScaledCurve& curve : a.curves)
    {
        w.out.U8(curve.scaling);
        w.Count16("points", curve.points.size());
        w.Points(curve.points);
    }
    Rtpcs(w, a.rtpcs);
    return w.Build(14);
}

BankBuiltItem BankItems::EffectShareSet(uint32_t id, const BankEffectObject& effect)
{
    return EffectItem(18, id, effect);
}

BankBuiltItem BankItems::CustomEffect(uint32_t id, const BankEffectObject& effect)
{
    return EffectItem(19, id, effect);
}

}
