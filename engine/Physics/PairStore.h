#pragma once
// Where a space keeps the collision pairs of one frame step. Bodies' contacts point at pairs from
// every sub-step of the frame, so a stored pair never moves: the store grows in chunks and is
// emptied only as a whole, at the start of the next frame step (its chunks are kept for reuse).
#include "Containers/Array.h"
#include "Physics/CollisionPair.h"

#include <cstddef>

namespace Orlavane {

class PairStore {
public:
    static constexpr std::size_t ChunkSize = 256;

    PairStore() = default;
    // A copy starts empty: the pairs are the source's.
    PairStore(const PairStore&) {}
    PairStore& operator=(const PairStore&) { return *this; }
    ~PairStore();

    // A stored copy of pair, at an address that holds until Clear.
    CollisionPair* Append(const CollisionPair& pair);
    void Clear() { m_size = 0; }
    std::size_t Size() const { return m_size; }

private:
    Array<CollisionPair*> m_chunks;
    std::size_t m_size = 0;
};

}
