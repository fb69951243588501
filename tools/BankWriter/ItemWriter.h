#pragma once
// A body with its count fields noted as they are written, for the item builders.
#include "BankItems.h"
#include "ByteWriter.h"

namespace SE::Tools
{

class ItemWriter
{
public:
    ByteWriter out;
    std::vector<BankBuiltItem::CountField> counts;

    void Count8(const char* name, size_t value)
    {
        counts.push_back({name, out.Size(), 1});
        out.U8(static_cast<uint8_t>(value));
    }
    void Count16(const char* name, size_t value)
    {
        counts.push_back({name, out.Size(), 2});
        out.U16(static_cast<uint16_t>(value));
    }
    void Count32(const char* name, size_t value)
    {
        counts.push_back({name, out.Size(), 4});
        out.U32(static_cast<uint32_t>(value));
    }
    // A parent's children: u32 count, the ids.
    void Children(const std::vector<uint32_t>& children)
    {
        Count32("children", children.size());
        for (uint32_t child : children)
            out.U32(child);
    }
    // Graph points (no count): x, y bits, interpolation.
    void Points(const std::vector<BankGraphPoint>& points)
    {
        for (const BankGraphPoint& point : points)
            out.F32(point.x).U32(point.yBits).U32(point.interpolation);
    }
    // Appends the pieces another writer made, moving its count offsets along.
    void Append(const ItemWriter& other)
    {
        for (BankBuiltItem::CountField field : other.counts)
        {
            field.offset += out.Size();
            counts.push_back(field);
        }
        out.Bytes(other.out.Get());
    }
    BankBuiltItem Build(uint8_t type) { return BankBuiltItem(type, out.Take(), std::move(counts)); }
};

}
