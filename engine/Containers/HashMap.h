#pragma once
// A hash table whose collision chains live inside one power-of-two table of cells. Each bucket's
// entries form a ring that starts at the bucket's own cell; spare cells are found by a pointer
// that walks down the table.
#include "Containers/Allocation.h"
#include "Containers/Array.h"
#include "Containers/HashKey.h"
#include "Containers/ReportError.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Orlavane {

template <typename K, typename V>
class HashMap {
public:
    // next is null while the cell is empty; the key and value exist only while it is occupied.
    struct Cell {
        Cell() {}
        ~Cell() {}
        Cell(const Cell&) = delete;
        Cell& operator=(const Cell&) = delete;

        bool Occupied() const { return next != nullptr; }

        union {
            K key;
        };
        union {
            V value;
        };
        Cell* next = nullptr;
    };

    template <typename CellType>
    class Iterator {
    public:
        explicit Iterator(CellType* cell) : m_cell(cell) { SkipEmpty(); }
        CellType& operator*() const { return *m_cell; }
        CellType* operator->() const { return m_cell; }
        Iterator& operator++()
        {
            ++m_cell;
            SkipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_cell == other.m_cell; }

    private:
        // The end cell reads as occupied, so the walk always stops there.
        void SkipEmpty()
        {
            while (!m_cell->next)
                ++m_cell;
        }
        CellType* m_cell;
    };

    static constexpr std::uint32_t InitialBuckets = 32;

    HashMap() { Initialize(InitialBuckets); }
    HashMap(const HashMap& other)
    {
        Initialize(other.m_bucketCount);
        InsertAll(other);
    }
    HashMap(HashMap&& other) noexcept
    {
        Initialize(InitialBuckets);
        Swap(other);
    }
    ~HashMap()
    {
        DestroyEntries();
        AlignedFree(m_cells);
    }
    HashMap& operator=(const HashMap& other)
    {
        if (this != &other) {
            HashMap copy(other);
            Swap(copy);
        }
        return *this;
    }
    HashMap& operator=(HashMap&& other) noexcept
    {
        if (this != &other)
            Swap(other);
        return *this;
    }

    std::uint32_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    std::uint32_t BucketCount() const { return m_bucketCount; }
    const Cell* Cells() const { return m_cells; }
    const Cell* FreeCell() const { return m_freeCell; }

    Iterator<Cell> begin() { return Iterator<Cell>(m_cells); }
    Iterator<Cell> end() { return Iterator<Cell>(m_cells + m_bucketCount); }
    Iterator<const Cell> begin() const { return Iterator<const Cell>(m_cells); }
    Iterator<const Cell> end() const { return Iterator<const Cell>(m_cells + m_bucketCount); }

    // The cell holding key, or null. Any type HashKey<K> can hash and compare may be the key.
    template <typename Q>
    Cell* Find(const Q& key)
    {
        Cell* home = Home(HashKey<K>::Hash(key));
        if (!home->next)
            return nullptr;
        Cell* cell = home;
        do {
            if (HashKey<K>::Equal(cell->key, key))
                return cell;
            cell = cell->next;
        } while (cell != home);
        return nullptr;
    }
    template <typename Q>
    const Cell* Find(const Q& key) const
    {
        return const_cast<HashMap*>(this)->Find(key);
    }
    template <typename Q>
    bool Contains(const Q& key) const
    {
        return Find(key) != nullptr;
    }

    // A lookup that must succeed.
    template <typename Q>
    V& Get(const Q& key)
    {
        if (Cell* cell = Find(key))
            return cell->value;
        ReportError("HashMap", 415, "Could not find key in hash map!");
        return ArrayDetail::Fallback<V>();
    }
    template <typename Q>
    const V& Get(const Q& key) const
    {
        if (const Cell* cell = Find(key))
            return cell->value;
        ReportError("HashMap", 422, "Could not find key in hash map!");
        return ArrayDetail::Fallback<V>();
    }

    // Returns the cell that now holds key. An existing key keeps its value unless overwrite is set.
    Cell* Insert(K key, V value, bool overwrite = true)
    {
        if (m_bucketCount < 2 * m_count)
            Rehash(2 * m_bucketCount);
        ++m_count;
        Cell* home = Home(HashKey<K>::Hash(key));
        if (!home->next) {
            Construct(home, std::move(key), std::move(value));
            home->next = home;
            if (home == m_freeCell)
                UpdateFreeCell();
            return home;
        }
        if (!m_freeCell) {
            // The load rule keeps a spare cell at all times; a broken table is rebuilt larger.
            ReportError("HashMap", 319, "Should never be null!");
            --m_count;
            Rehash(2 * m_bucketCount);
            return Insert(std::move(key), std::move(value), overwrite);
        }
        Cell* own = Home(HashKey<K>::Hash(home->key));
        if (own != home) {
            // home holds an entry of another bucket's ring: move it out to the free cell.
            Cell* previous = own;
            while (previous->next != home)
                previous = previous->next;
            Cell* spare = m_freeCell;
            Construct(spare, std::move(home->key), std::move(home->value));
            spare->next = home->next;
            previous->next = spare;
            DestroyEntry(home);
            Construct(home, std::move(key), std::move(value));
            home->next = home;
            UpdateFreeCell();
            return home;
        }
        Cell* cell = home;
        do {
            if (HashKey<K>::Equal(cell->key, key)) {
                --m_count;
                if (overwrite)
                    cell->value = std::move(value);
                return cell;
            }
            cell = cell->next;
        } while (cell != home);
        // A new key goes second in its ring, before the entries added earlier.
        Cell* spare = m_freeCell;
        Construct(spare, std::move(key), std::move(value));
        spare->next = home->next;
        home->next = spare;
        UpdateFreeCell();
        return spare;
    }

    // Removes key; an absent key reports and changes nothing.
    template <typename Q>
    bool Remove(const Q& key)
    {
        Cell* home = Home(HashKey<K>::Hash(key));
        if (!home->next) {
            ReportError("HashMap", 430, "Could not find key to remove!");
            return false;
        }
        Cell* emptied = nullptr;
        if (HashKey<K>::Equal(home->key, key)) {
            if (home->next == home) {
                emptied = home;
            } else {
                Cell* second = home->next;
                home->key = std::move(second->key);
                home->value = std::move(second->value);
                home->next = second->next;
                emptied = second;
            }
        } else {
            Cell* previous = home;
            for (Cell* cell = home->next; cell != home; previous = cell, cell = cell->next) {
                if (HashKey<K>::Equal(cell->key, key)) {
                    previous->next = cell->next;
                    emptied = cell;
                    break;
                }
            }
            if (!emptied) {
                ReportError("HashMap", 459, "Could not find key to remove!");
                return false;
            }
        }
        DestroyEntry(emptied);
        emptied->next = nullptr;
        --m_count;
        if (!m_freeCell || emptied > m_freeCell)
            m_freeCell = emptied;
        return true;
    }

    void Clear()
    {
        DestroyEntries();
        m_count = 0;
        m_freeCell = m_cells + m_bucketCount - 1;
    }

    // Every entry of other, in ascending cell order, overwriting.
    void InsertAll(const HashMap& other)
    {
        for (const Cell& cell : other)
            Insert(cell.key, cell.value, true);
    }

    void Rehash(std::uint32_t buckets)
    {
        Cell* oldCells = m_cells;
        std::uint32_t oldBuckets = m_bucketCount;
        Initialize(buckets);
        for (std::uint32_t i = 0; i < oldBuckets; ++i) {
            Cell& cell = oldCells[i];
            if (!cell.next)
                continue;
            Insert(std::move(cell.key), std::move(cell.value), true);
            DestroyEntry(&cell);
        }
        AlignedFree(oldCells);
    }

private:
    static_assert(alignof(Cell) <= AllocationAlignment, "cells come from 16-byte aligned blocks");

    void Initialize(std::uint32_t buckets)
    {
        m_bucketCount = buckets;
        m_mask = buckets - 1;
        m_count = 0;
        m_cells = static_cast<Cell*>(AlignedAlloc(sizeof(Cell) * (buckets + 1)));
        for (std::uint32_t i = 0; i <= buckets; ++i)
            new (m_cells + i) Cell();
        m_cells[buckets].next = m_cells + buckets;
        m_freeCell = m_cells + buckets - 1;
    }

    Cell* Home(std::uint32_t hash) { return m_cells + (hash & m_mask); }

    static void Construct(Cell* cell, K&& key, V&& value)
    {
        new (&cell->key) K(std::move(key));
        new (&cell->value) V(std::move(value));
    }
    static void DestroyEntry(Cell* cell)
    {
        cell->key.~K();
        cell->value.~V();
    }
    void DestroyEntries()
    {
        for (std::uint32_t i = 0; i < m_bucketCount; ++i) {
            if (m_cells[i].next) {
                DestroyEntry(m_cells + i);
                m_cells[i].next = nullptr;
            }
        }
    }

    // Moves freeCell down past occupied cells; null once it has passed the first cell.
    void UpdateFreeCell()
    {
        while (m_freeCell && m_freeCell->next) {
            if (m_freeCell == m_cells) {
                m_freeCell = nullptr;
                return;
            }
            --m_freeCell;
        }
    }

    void Swap(HashMap& other)
    {
        std::swap(m_bucketCount, other.m_bucketCount);
        std::swap(m_mask, other.m_mask);
        std::swap(m_count, other.m_count);
        std::swap(m_cells, other.m_cells);
        std::swap(m_freeCell, other.m_freeCell);
    }

    std::uint32_t m_bucketCount;
    std::uint32_t m_mask;
    std::uint32_t m_count;
    Cell* m_cells;
    Cell* m_freeCell;
};

}
