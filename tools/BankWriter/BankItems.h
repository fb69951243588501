#pragma once
// Typed bodies of the hierarchy items a soundbank carries: sounds (with their source record),
// actions of every kind, actor-mixers, containers, buses and auxiliary buses, all over the common node
// parameter block. Each builder remembers where it wrote its list counts, so that a test can
// inflate one or cut the body short to make a hostile item.
#include "BankDescription.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SE::Tools
{

// One property of a bundle: its id and its 4-byte value (f32, or i32 for integer properties).
struct BankProperty
{
    uint8_t id = 0;
    uint32_t bits = 0;

    static BankProperty Float(uint8_t id, float value);
    static BankProperty Int(uint8_t id, int32_t value);
};

// A random range {min, max} of one property.
struct BankRange
{
    uint8_t id = 0;
    uint32_t minBits = 0;
    uint32_t maxBits = 0;

    static BankRange Float(uint8_t id, float min, float max);
    static BankRange Int(uint8_t id, int32_t min, int32_t max);
};

struct BankEffect
{
    uint8_t slot = 0;
    uint32_t effectId = 0;
    bool shareSet = false;
    bool rendered = false; // nodes only; buses write a byte that is not used
};

struct BankPathVertex
{
    float x = 0, y = 0, z = 0;
    uint32_t durationMs = 0;
};

struct BankPathItem
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    float rangeX = 0, rangeY = 0;
};

struct BankPositioning
{
    bool overridesParent = false;
    bool is3D = false;
    bool panning2D = false; // 2D only
    uint32_t kind = 3; // 2 user-defined (path), 3 game-defined
    uint32_t attenuationId = 0;
    bool spatialize = false;
    bool updateEveryFrame = false; // kind 3
    uint32_t pathMode = 0; // kind 2 from here on
    bool loopingPath = false;
    uint32_t transitionMs = 0;
    bool listenerRelative = false;
    std::vector<BankPathVertex> vertices;
    std::vector<BankPathItem> items;
};

struct BankAuxSends
{
    bool overridesGameDefined = false;
    bool usesGameDefined = false;
    bool overridesUserDefined = false;
    std::optional<std::array<uint32_t, 4>> userBuses;
};

struct BankAdvancedSettings
{
    uint8_t virtualResumeMode = 0;
    bool killNewest = false;
    bool useVirtualBehaviour = false;
    uint16_t maxInstances = 0;
    bool globalLimit = true;
    uint8_t virtualBehaviour = 0;
    bool limitOverridesParent = false;
    bool virtualOverridesParent = false;
};

// A state group a node follows: each of its states and the state item that gives its values.
struct BankStateGroupUse
{
    uint32_t groupId = 0;
    uint8_t syncType = 0;
    std::vector<std::pair<uint32_t, uint32_t>> states; // {state id, state item id}
};

// A curve through which a game parameter drives one parameter of the node.
struct BankRtpcCurve
{
    uint32_t gameParameterId = 0;
    uint32_t parameterId = 0;
    uint32_t curveId = 0;
    uint8_t scaling = 0;
    std::vector<BankGraphPoint> points;
};

// The common parameter block of every node item that is not a bus.
struct BankNodeParams
{
    bool effectsOverrideParent = false;
    uint8_t bypassBits = 0;
    std::vector<BankEffect> effects;
    uint32_t outputBusId = 0;
    uint32_t parentId = 0;
    bool priorityOverridesParent = false;
    bool priorityDistanceOffset = false;
    std::vector<BankProperty> properties;
    std::vector<BankRange> ranges;
    BankPositioning positioning;
    BankAuxSends auxSends;
    BankAdvancedSettings advanced;
    std::vector<BankStateGroupUse> stateGroups;
    std::vector<BankRtpcCurve> rtpcs;
    std::optional<uint32_t> motionBusId; // written only for banks with the feedback flag
};

// The source record that sound bodies embed.
struct BankSourceRecord
{
    uint32_t pluginId = 1; // low 4 bits: 0 none, 1 codec, 2 source plug-in, 5 motion source
    uint32_t streamType = 0; // 0 in the bank, 1 streamed, 2 streamed with a prefetch
    uint32_t sourceId = 0;
    uint32_t fileId = 0;
    uint32_t fileOffset = 0; // not written for stream type 1
    uint32_t inMemorySize = 0; // not written for stream type 1
    uint8_t bits = 0; // bit 0 language-specific, bit 1 stream flag
    std::vector<uint8_t> params; // plug-in types 2 and 5 only
};

// One source of a motion node: the device it drives, its volume offset and its record (a motion
// source plug-in, type 5, by default).
struct BankMotionSource
{
    uint16_t companyId = 0;
    uint16_t deviceId = 0;
    float volumeOffset = 0.0f;
    BankSourceRecord source;
};

struct BankDuck
{
    uint32_t targetBusId = 0;
    float volume = 0.0f;
    uint32_t fadeOutMs = 0;
    uint32_t fadeInMs = 0;
    uint8_t curve = 4;
    uint8_t targetProperty = 4; // 0 volume, 4 bus volume
};

struct BankBusParams
{
    uint32_t parentBusId = 0;
    std::vector<BankProperty> properties;
    bool killNewest = false;
    bool useVirtualBehaviour = false;
    uint16_t maxInstances = 0;
    bool limitOverridesParent = false;
    uint16_t channelMask = 0x3F;
    uint32_t recoveryMs = 0;
    float maxDuckVolume = -96.3f;
    std::vector<BankDuck> ducks;
    uint8_t bypassBits = 0;
    std::vector<BankEffect> effects;
    std::vector<BankRtpcCurve> rtpcs;
    std::vector<BankStateGroupUse> stateGroups;
    std::optional<uint32_t> motionBusId;

    // A bus with nothing set but its parent.
    static BankBusParams Under(uint32_t parent)
    {
        BankBusParams params;
        params.parentBusId = parent;
        return params;
    }
};

// An action: the part every kind has, and the fields of each kind's class part (the builder
// writes those its type's kind reads).
struct BankAction
{
    uint16_t type = 0;
    uint32_t targetId = 0;
    bool targetIsBus = false;
    std::vector<BankProperty> properties; // 14 delay (ms), 15 transition time (ms), 16 probability
    std::vector<BankRange> ranges;
    uint8_t curve = 4;
    uint32_t bankId = 0; // play
    bool flag = false; // pause: include pending resumes; resume: fully; bypass: on
    uint8_t valueMeaning = 2; // set kinds and game parameters: 2 offset
    float base = 0.0f, min = 0.0f, max = 0.0f;
    uint8_t bypassMask = 0xFF;
    bool isPercent = false; // seek
    bool snapToMarker = false; // seek
    uint32_t groupId = 0; // set state, set switch
    uint32_t stateId = 0;
    std::vector<std::pair<uint32_t, bool>> exceptions; // {node id, is bus}
};

// A curve of an attenuation's own slots.
struct BankScaledCurve
{
    uint8_t scaling = 0;
    std::vector<BankGraphPoint> points;
};

// Item type 14: the cone (written only when enabled), the curve slot each attenuated property
// uses (255: none), the slots, the game-parameter curves.
struct BankAttenuation
{
    bool coneEnabled = false;
    float insideDegrees = 0.0f;
    float outsideDegrees = 0.0f;
    float coneMaxAttenuation = 0.0f;
    float coneLowPass = 0.0f;
    std::array<uint8_t, 4> propertyCurves{255, 255, 255, 255};
    std::vector<BankScaledCurve> curves;
    std::vector<BankRtpcCurve> rtpcs;
};

// Item types 18 and 19: the plug-in (0xFFFFFFFF: none), its parameter block, its media and the
// game-parameter curves on its parameters.
struct BankEffectObject
{
    uint32_t pluginId = 0xFFFFFFFF;
    std::vector<uint8_t> params;
    std::vector<std::pair<uint8_t, uint32_t>> media; // {media index, media id}
    std::vector<BankRtpcCurve> rtpcs;
};

// Item type 5's own settings, after the common block.
struct BankRandomSequence
{
    uint16_t loopCount = 1; // 0 infinite
    float transitionMs = 0.0f;
    float transitionMinMs = 0.0f;
    float transitionMaxMs = 0.0f;
    uint16_t avoidRepeat = 0;
    uint8_t transitionMode = 0; // 0 none, 1 and 2 crossfades, 3 delay, 4 sample accurate, 5 trigger rate
    uint8_t randomMode = 0; // 0 standard, 1 shuffle
    uint8_t playMode = 0; // 1 sequence, else random
    bool resetAtEachPlay = false;
    bool restartBackward = false;
    bool continuous = false;
    bool global = false;
    std::vector<uint32_t> children;
    std::vector<std::pair<uint32_t, uint32_t>> playlist; // {child id, weight}
};

// Item type 6's own settings, after the common block: the group (0 switch group, 1 state group)
// and its default switch, the children, each switch's list of children and the children's play
// settings.
struct BankSwitchChildParams
{
    uint32_t childId = 0;
    bool playFirstOnly = false;
    bool continueAcrossSwitches = false;
    uint32_t onSwitchMode = 0; // 1 stop with the fade-out, else let it finish its loop
    uint32_t fadeOutMs = 0;
    uint32_t fadeInMs = 0;
};

struct BankSwitchContainer
{
    uint32_t groupType = 0;
    uint32_t groupId = 0;
    uint32_t defaultSwitch = 0;
    bool continuous = false;
    std::vector<uint32_t> children;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> switches; // {switch id, child ids}
    std::vector<BankSwitchChildParams> childParams;
};

// A layer of a layer container: its own game-parameter curves, the game parameter that
// crossfades it (0: none) and, per child it names, the crossfade curve from that parameter to a
// gain ratio.
struct BankLayer
{
    uint32_t id = 0;
    std::vector<BankRtpcCurve> rtpcs;
    uint32_t crossfadeParameterId = 0;
    std::vector<std::pair<uint32_t, std::vector<BankGraphPoint>>> associations; // {child id, curve}
};

// A node of a dialogue event's decision tree: an internal node names its children (consecutive
// nodes sorted by key), a leaf the sound node to play.
struct BankDialogueNode
{
    uint32_t key = 0; // argument value id; 0 is the default entry
    uint32_t payload = 0; // first child | child count << 16, or the node id
    uint16_t weight = 50;
    uint16_t probability = 100;

    static BankDialogueNode Branch(uint32_t key, uint16_t firstChild, uint16_t childCount)
    {
        return {key, firstChild | static_cast<uint32_t>(childCount) << 16, 50, 100};
    }
    static BankDialogueNode Leaf(uint32_t key, uint32_t nodeId, uint16_t weight = 50, uint16_t probability = 100)
    {
        return {key, nodeId, weight, probability};
    }
};

// Item type 15: the argument ids (their number is the depth), the event's probability and mode
// (0 best match, else weighted), the tree from its root.
struct BankDialogueEvent
{
    std::vector<uint32_t> arguments;
    uint8_t probability = 100;
    uint8_t mode = 0;
    std::vector<BankDialogueNode> tree;
};

// An item body together with the places of its counts.
class BankBuiltItem
{
public:
    struct CountField
    {
        std::string name;
        size_t offset = 0;
        uint8_t width = 0;
    };

    BankBuiltItem(uint8_t type, std::vector<uint8_t> body, std::vector<CountField> counts)
        : m_item{type, std::move(body)}, m_counts(std::move(counts))
    {
    }

    // Keeps only the first bytes of the body.
    BankBuiltItem& Cut(size_t keep);
    // Writes another value into a named count (the first of that name); the items that follow
    // stay as they are.
    BankBuiltItem& SetCount(const std::string& name, uint32_t value);
    bool HasCount(const std::string& name) const;

    const BankItem& Item() const { return m_item; }
    operator BankItem() const { return m_item; }

private:
    BankItem m_item;
    std::vector<CountField> m_counts;
};

class BankItems
{
public:
    // The plug-in id a source record gives PCM media (codec 1).
    static constexpr uint32_t PcmCodec = (1u << 16) | 1u;
    // The plug-in id a source record gives Vorbis media (codec 4).
    static constexpr uint32_t VorbisCodec = (4u << 16) | 1u;

    // Item type 2: id, source record, common block.
    static BankBuiltItem Sound(uint32_t id, const BankSourceRecord& source, const BankNodeParams& params = {});
    // Item type 7: id, common block, children.
    static BankBuiltItem ActorMixer(
        uint32_t id, const BankNodeParams& params = {}, const std::vector<uint32_t>& children = {});
    // Item types 8 and 20: the bus body.
    static BankBuiltItem Bus(uint32_t id, const BankBusParams& params = {});
    static BankBuiltItem AuxBus(uint32_t id, const BankBusParams& params = {});
    // Item type 16: the bus body.
    static BankBuiltItem MotionBus(uint32_t id, const BankBusParams& params = {});
    // Item type 17: id, sources, common block.
    static BankBuiltItem MotionNode(
        uint32_t id, const std::vector<BankMotionSource>& sources, const BankNodeParams& params = {});
    // Item type 3: id, type, target, bundles and the class part of the type's kind.
    static BankBuiltItem Action(uint32_t id, const BankAction& action);
    // A play action (type 0x0403) of the target, naming the bank of its media.
    static BankBuiltItem PlayAction(uint32_t id, uint32_t targetId, uint32_t bankId = 0);
    // A stop action (type 0x0103) of the target.
    static BankBuiltItem StopAction(uint32_t id, uint32_t targetId);
    // Item type 5: id, common block, settings, children, playlist.
    static BankBuiltItem RandomSequence(
        uint32_t id, const BankRandomSequence& container, const BankNodeParams& params = {});
    // Item type 6: id, common block, group, children, switch lists, child settings.
    static BankBuiltItem SwitchContainer(
        uint32_t id, const BankSwitchContainer& container, const BankNodeParams& params = {});
    // Item type 9: id, common block, children, layers.
    static BankBuiltItem LayerContainer(uint32_t id, const std::vector<uint32_t>& children,
        const std::vector<BankLayer>& layers, const BankNodeParams& params = {});
    // Item type 15.
    static BankBuiltItem DialogueEvent(uint32_t id, const BankDialogueEvent& event);
    // Item type 14.
    static BankBuiltItem Attenuation(uint32_t id, const BankAttenuation& attenuation);
    // Item types 18 (share-set) and 19 (custom effect).
    static BankBuiltItem EffectShareSet(uint32_t id, const BankEffectObject& effect);
    static BankBuiltItem CustomEffect(uint32_t id, const BankEffectObject& effect);

    // The pieces, for tests of one reader.
    static std::vector<uint8_t> NodeParamsBody(const BankNodeParams& params);
    static std::vector<uint8_t> SourceRecordBody(const BankSourceRecord& source);

    // A media source kept in the bank: codec 1, stream type 0.
    static BankSourceRecord InBankSource(uint32_t mediaId, uint32_t bankId, uint32_t size = 0);
};

}
