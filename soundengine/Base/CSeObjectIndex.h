#pragma once

#include "Base/CSeIndexTable.h"

namespace SE
{
// The tables of the object index, one per kind of object.
enum SeIndexType : uint32_t
{
    SeIndexType_Node = 0, // hierarchy nodes that are not buses
    SeIndexType_Bus = 1, // buses and auxiliary buses
    SeIndexType_State = 2, // CSeStatePropertySet
    SeIndexType_Event = 3, // CSeEventObject
    SeIndexType_Action = 4, // CSeEventAction
    SeIndexType_Layer = 5, // layers of layer containers
    SeIndexType_Attenuation = 6,
    SeIndexType_DynamicSequence = 7,
    SeIndexType_DialogueEvent = 8,
    SeIndexType_FxShareSet = 9,
    SeIndexType_FxCustom = 10, // custom effects, and the source plug-in effects made at run time
    SeIndexType_Count = 11,
};

// A node's id together with the table it lives in.
struct SeNodeKey
{
    SeUniqueID id;
    bool bIsBus;

    bool operator==(const SeNodeKey&) const = default;
};

// Every object that banks define, and a few made at run time, found by id.
class CSeObjectIndex
{
public:
    CSeObjectIndex() = default;
    CSeObjectIndex(const CSeObjectIndex&) = delete;
    CSeObjectIndex& operator=(const CSeObjectIndex&) = delete;

    CSeIndexTable& Table(SeIndexType type) { return m_tables[type]; }

    CSeIndexTable& GetNodeTable(bool isBus) { return m_tables[isBus ? SeIndexType_Bus : SeIndexType_Node]; }
    CSeIndexedObject* GetNodePtrAndAddRef(SeUniqueID id, bool isBus) { return GetNodeTable(isBus).GetPtrAndAddRef(id); }
    CSeIndexedObject* GetNodeByKeyAndAddRef(const SeNodeKey& key) { return GetNodePtrAndAddRef(key.id, key.bIsBus); }

    // At engine shutdown: drops the index's own reference to the run-time objects of the node and
    // custom-effect tables.
    void Term();

private:
    CSeIndexTable m_tables[SeIndexType_Count];
};

// The engine's object index; created first by the engine's start-up, null otherwise.
extern CSeObjectIndex* g_pIndex;
} // namespace SE
