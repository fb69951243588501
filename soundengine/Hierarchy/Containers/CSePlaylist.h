#pragma once
// The items a random/sequence container chooses from, in order: a child id and its weight
// (sequences weigh every item the same).
#include "Base/CSeArray.h"

namespace SE
{
class CSePlaylist
{
public:
    static constexpr SeUInt32 DefaultWeight = 50000;
    // Positions are 16-bit.
    static constexpr SeUInt32 MaxItems = 32767;

    SeUInt16 Length() const { return static_cast<SeUInt16>(m_items.Length()); }
    SeUniqueID ID(SeUInt16 position) const { return m_items[position].id; }
    SeUInt32 Weight(SeUInt16 position) const { return m_items[position].weight; }
    SeUInt64 TotalWeight() const;
    bool Contains(SeUniqueID id) const;

    // False when memory runs out.
    bool Add(SeUniqueID id, SeUInt32 weight);
    void RemoveAll() { m_items.RemoveAll(); }
    void Term() { m_items.Term(); }

private:
    struct Item
    {
        SeUniqueID id;
        SeUInt32 weight;
    };

    CSeArray<Item, 4> m_items;
};
} // namespace SE
