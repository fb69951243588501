#pragma once

#include "Base/CSeArray.h"
#include "Base/CSeObjectIndex.h"
#include "Base/CSePooledList.h"
#include "Base/SeTypes.h"
#include "Objects/SeAuxSendValue.h"
#include "Objects/SeSoundPosition.h"

namespace SE
{
inline constexpr SeUInt32 SE_MAX_LISTENERS = 8;
inline constexpr SeUInt32 SE_MAX_OBJECT_AUX_SENDS = 4;
// Listener index of the position mode byte when a position names none.
inline constexpr SeUInt32 SE_NO_LISTENER_INDEX = 31;

// Two words a hierarchy node keeps per game object (switch containers: last switch and plays).
struct SePerObjectNodeData
{
    SeUInt32 words[2];
};

// A game object registered by the game: an emitter with positions, the listeners that hear it,
// auxiliary sends, obstruction and occlusion, and what hierarchy nodes keep for it. Reference
// counted: the registry holds one reference while it is registered, every other holder its own.
class CSeRegisteredObj
{
public:
    explicit CSeRegisteredObj(SeGameObjectID id);
    // Tells the nodes and the game-parameter manager to forget this object.
    ~CSeRegisteredObj();
    CSeRegisteredObj(const CSeRegisteredObj&) = delete;
    CSeRegisteredObj& operator=(const CSeRegisteredObj&) = delete;

    SeGameObjectID ID() const { return m_gameObjectId; }
    SeInt32 RefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // The last release destroys the record and frees it.
    void Release();

    // Copies count positions; mode type in bits 0-2, listener index (-1: none) in bits 3-7.
    SERESULT SetPosition(
        const SeSoundPosition* positions, SeUInt32 count, SeUInt32 multiPositionType, SeUInt32 listenerIndex);
    const SeSoundPosition* Positions() const { return m_positions; }
    SeUInt32 PositionCount() const { return m_positionCount; }
    SeUInt32 MultiPositionType() const { return m_positionMode & 7u; }
    SeUInt32 PositionListenerIndex() const { return m_positionMode >> 3; }

    void SetActiveListeners(SeUInt32 mask) { m_activeListeners = static_cast<SeUInt8>(mask); }
    SeUInt8 ActiveListeners() const { return m_activeListeners; }

    // Keeps the sends with a bus and a value above 0, packed from the first slot; null clears.
    void SetAuxSends(const SeAuxSendValue* values, SeUInt32 count);
    const SeAuxSendValue* AuxSends() const { return m_auxSends; }

    void SetOutputBusVolume(SeReal32 volume) { m_outputBusVolume = volume; }
    SeReal32 OutputBusVolume() const { return m_outputBusVolume; }
    void SetAttenuationScalingFactor(SeReal32 factor) { m_attenuationScalingFactor = factor; }
    SeReal32 AttenuationScalingFactor() const { return m_attenuationScalingFactor; }

    // Levels 0 to 1, kept as level x 255.
    void SetObstructionOcclusion(SeUInt32 listener, SeReal32 obstruction, SeReal32 occlusion);
    SeUInt8 Obstruction(SeUInt32 listener) const { return m_obstruction[listener]; }
    SeUInt8 Occlusion(SeUInt32 listener) const { return m_occlusion[listener]; }

    SePerObjectNodeData GetNodeData(const SeNodeKey& node) const;
    // SE_Success, or SE_Fail when memory runs out.
    SERESULT SetNodeData(const SeNodeKey& node, const SePerObjectNodeData& data);
    void ClearNodeData(const SeNodeKey& node);

    // Records a node that keeps values for this object, once; SE_Fail when memory runs out.
    SERESULT AddModifiedNode(const SeNodeKey& node);
    const CSePooledList<SeNodeKey>& ModifiedNodes() const { return m_modifiedNodes; }

private:
    struct NodeData
    {
        SeNodeKey node;
        SePerObjectNodeData data;
    };

    CSePooledList<SeNodeKey> m_modifiedNodes;
    SeSoundPosition* m_positions = nullptr;
    SeUInt32 m_positionCount = 0;
    SeUInt32 m_positionCapacity = 0;
    SeUInt8 m_activeListeners = 1;
    SeUInt8 m_positionMode = SE_NO_LISTENER_INDEX << 3;
    SeAuxSendValue m_auxSends[SE_MAX_OBJECT_AUX_SENDS] = {};
    CSeArray<NodeData, 5> m_nodeData;
    SeUInt8 m_obstruction[SE_MAX_LISTENERS] = {};
    SeUInt8 m_occlusion[SE_MAX_LISTENERS] = {};
    SeReal32 m_outputBusVolume = 1.0f;
    SeReal32 m_attenuationScalingFactor = 1.0f;
    SeGameObjectID m_gameObjectId;
    SeInt32 m_refCount = 1;
};
} // namespace SE
