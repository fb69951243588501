#include "Physics/PairStore.h"

namespace Orlavane {

PairStore::~PairStore()
{
    for (CollisionPair* chunk : m_chunks)
        delete[] chunk;
}

CollisionPair* PairStore::Append(const CollisionPair& pair)
{
    std::size_t chunk = m_size / ChunkSize;
    if (chunk == m_chunks.Size())
        m_chunks.PushBack(new CollisionPair[ChunkSize]);
    CollisionPair* stored = &m_chunks[chunk][m_size % ChunkSize];
    *stored = pair;
    ++m_size;
    return stored;
}

}
