#pragma once
// What carries a continuous chain from one item to the next: one level per continuous container
// (innermost last), each with its own place in the playlist and its loops, and the levels that a
// multi-play container opened for one of its children. Reference counted: the playing item, the
// action that starts the next one and a multi-play container's registrations share it.
#include "Base/CSeArray.h"
#include "Hierarchy/Containers/CSePlaylistIterators.h"
#include "Objects/CSePositionPath.h"

namespace SE
{
class CSeHierarchyNode;
class CSeMultiPlayContainer;
class CSeRandomSequenceContainer;
class CSeRegisteredObj;
class CSeValueTransition;
struct SePlaylistPositionHistory;

class CSePlayContinuation
{
public:
    struct Item
    {
        // A container level: the container (a reference) and its own iterator (owned).
        CSeRandomSequenceContainer* container = nullptr;
        CSePlaylistSequenceInfo* sequence = nullptr;
        CSePlaylistRandomInfo* random = nullptr;
        SeLoopRecord loop;
        // A multi-play level: the container (a reference) that holds a registration of parent,
        // the list the child continues once every sibling is done.
        CSeMultiPlayContainer* multiPlay = nullptr;
        CSePlayContinuation* parent = nullptr;
    };

    // One reference; null when memory runs out.
    static CSePlayContinuation* Create();
    // A new id for a sample-accurate chain (never 0).
    static SeUInt32 NewContinuationID();
    void AddRef() { ++m_refCount; }
    // The last release gives the levels' registrations and references back and frees the list.
    void Release();

    // Takes over the item's references; false when memory runs out (the caller keeps them).
    bool Append(const Item& item);
    SeUInt32 Count() const { return m_items.Length(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    Item& Last() { return m_items[m_items.Length() - 1]; }
    const Item& First() const { return m_items[0]; }
    const Item& At(SeUInt32 index) const { return m_items[index]; }
    // Drops the innermost level and what it holds.
    void PopLast();

    enum Walk
    {
        Walk_Found, // next holds the item
        Walk_End, // no level has anything more: the list was released
        Walk_Elsewhere, // a sibling of a multi-play level continues the chain: the list was released
    };
    struct NextItem
    {
        SeUniqueID id = 0;
        SeUInt16 position = 0;
        CSeRandomSequenceContainer* container = nullptr; // the level that chose it
    };
    // The chain's next item for the game object, walking from the innermost level: levels with
    // nothing more are dropped (and their history level with them); a multi-play level hands
    // over to its parent list, which replaces list (a reference the caller holds). Levels of
    // containers under breakNode (when one is given) are dropped without being asked.
    static Walk Next(CSePlayContinuation*& list, SePlaylistPositionHistory& history, CSeRegisteredObj* gameObj,
        NextItem& next, const CSeHierarchyNode* breakNode = nullptr);

private:
    CSePlayContinuation() = default;
    ~CSePlayContinuation();
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    template <class T>
    friend void SeDelete(SeMemPoolId, T*);
    static void ReleaseItem(Item& item);

    CSeArray<Item, 2> m_items;
    SeInt32 m_refCount = 1;
};

// What a play-and-continue play hands down to the next item: the chain's list and pause count,
// the fades still running on the item before, which the next item follows too (a stop fade-out,
// or a fade-in of a trigger-rate chain; a pause fade-out), and the 3D path it goes on along.
struct SeContinuationParams
{
    CSePlayContinuation* list = nullptr;
    SeUInt32 pauseCount = 0;
    CSeValueTransition* fade = nullptr;
    CSeValueTransition* pause = nullptr;
    bool fadeIsStop = false;
    SeContinuedPath path{};
};
} // namespace SE
