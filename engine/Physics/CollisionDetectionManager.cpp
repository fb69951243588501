#include "Physics/CollisionDetectionManager.h"

#include "Containers/FailIf.h"
#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Graphics/Debug/Debug.h"
#include "Meta/Messaging/Messager.h"
#include "Physics/Collider.h"
#include "Physics/RigidBody.h"
#include "Physics/SweepBounds.h"

#include <algorithm>
#include <utility>

namespace Orlavane {

namespace {

// Below this many pair tests a sub-step runs them all rather than sorting bounds first.
constexpr u64 SweepThreshold = 128;

constexpr u32 DebugShapeColor = 0xFFFFFFFFu;
constexpr u32 VelocityArrowColor = 0xFF0080FFu;

void Send(const Transform* to, CollisionPair& pair)
{
    if (Messager* messager = GetMessager(to->GetOwner()))
        messager->Send(StringRange("OnCollide"), pair);
}

void DrawColliders(const Array<Collider*>& colliders)
{
    for (Collider* collider : colliders) {
        collider->DrawDebug();
        if (const RigidBody* body = RigidBody::Find(collider->GetOwner())) {
            Debug::AttribData& arrow = Debug::DrawArrow(collider->GetPosition(), body->GetVelocity());
            arrow.m_color = arrow.m_endColor = RGBA(VelocityArrowColor);
        }
    }
}

}

CollisionDetectionManager::CollisionDetectionManager(const CollisionDetectionManager& other)
    : m_dynamicColliders(other.m_dynamicColliders), m_staticColliders(other.m_staticColliders)
{
}

CollisionDetectionManager& CollisionDetectionManager::operator=(const CollisionDetectionManager& other)
{
    m_dynamicColliders = other.m_dynamicColliders;
    m_staticColliders = other.m_staticColliders;
    m_pairs.Clear();
    m_pairObjects.Clear();
    m_store.Clear();
    return *this;
}

void CollisionDetectionManager::Add(Collider* collider)
{
    Array<Collider*>& list = RigidBody::Find(collider->GetOwner()) ? m_dynamicColliders : m_staticColliders;
    IntrusiveAppend(list, collider);
    collider->m_list = &list;
}

void CollisionDetectionManager::Remove(Collider* collider)
{
    LF_FAIL_IF(collider->m_list != &m_dynamicColliders && collider->m_list != &m_staticColliders, void(),
        "Removing a collider from a CDM that doesn't own it!");
    IntrusiveRemove(*collider->m_list, collider);
    collider->m_list = nullptr;
}

void CollisionDetectionManager::FindPairs()
{
    const u64 dynamicCount = m_dynamicColliders.Size();
    const u64 dynamicPairs = dynamicCount > 0 ? dynamicCount * (dynamicCount - 1) / 2 : 0;
    const u64 tests = dynamicPairs + dynamicCount * m_staticColliders.Size();
    if (tests > SweepThreshold)
        FindPairsSwept();
    else
        FindPairsExhaustive();
}

void CollisionDetectionManager::FindPairsExhaustive()
{
    ClearSubStepPairs();
    for (std::size_t i = 0; i < m_dynamicColliders.Size(); ++i) {
        for (std::size_t j = i + 1; j < m_dynamicColliders.Size(); ++j)
            TestPair(m_dynamicColliders[i], m_dynamicColliders[j]);
    }
    for (Collider* dynamicCollider : m_dynamicColliders) {
        for (Collider* staticCollider : m_staticColliders)
            TestPair(dynamicCollider, staticCollider);
    }
}

void CollisionDetectionManager::FindPairsSwept()
{
    ClearSubStepPairs();
    SweepCandidates();
    const u64 dynamicCount = m_dynamicColliders.Size();
    const u64 staticCount = m_staticColliders.Size();
    const u64 firstStaticKey = dynamicCount * dynamicCount;
    for (u64 key : m_candidates) {
        if (key < firstStaticKey) {
            TestPair(m_dynamicColliders[key / dynamicCount], m_dynamicColliders[key % dynamicCount]);
        } else {
            key -= firstStaticKey;
            TestPair(m_dynamicColliders[key / staticCount], m_staticColliders[key % staticCount]);
        }
    }
}

Collider* CollisionDetectionManager::ColliderAt(u32 index) const
{
    return index < m_dynamicColliders.Size() ? m_dynamicColliders[index]
                                             : m_staticColliders[index - m_dynamicColliders.Size()];
}

bool CollisionDetectionManager::PairKey(u32 a, u32 b, u64& key) const
{
    const u64 dynamicCount = m_dynamicColliders.Size();
    if (a > b)
        std::swap(a, b);
    if (b < dynamicCount) {
        key = a * dynamicCount + b;
        return true;
    }
    if (a >= dynamicCount)
        return false;
    key = dynamicCount * dynamicCount + a * m_staticColliders.Size() + (b - dynamicCount);
    return true;
}

// Colliders keep their list order from one sub-step to the next and most of them hardly move, so
// the boxes come nearly sorted: an insertion sort passes them in one walk. One that would shift
// too many boxes (a shuffled scene) gives way to the general sort.
void CollisionDetectionManager::SortByLowerX(Array<SweepEntry>& sweep)
{
    if (sweep.Size() < 2)
        return;
    SweepEntry* const begin = sweep.begin();
    SweepEntry* const end = sweep.end();
    std::size_t shifts = 8 * sweep.Size() + 64;
    for (SweepEntry* next = begin + 1; next < end; ++next) {
        if (!(next->min[0] < next[-1].min[0]))
            continue;
        const SweepEntry moving = *next;
        SweepEntry* hole = next;
        do {
            *hole = hole[-1];
            --hole;
        } while (hole != begin && moving.min[0] < hole[-1].min[0] && --shifts != 0);
        *hole = moving;
        if (shifts == 0) {
            std::sort(begin, end, [](const SweepEntry& a, const SweepEntry& b) { return a.min[0] < b.min[0]; });
            return;
        }
    }
}

// Collects the keys of the pairs worth testing, sorted into the exhaustive search's order: those
// whose sweep boxes overlap, and every pair of an unbounded collider with a shape it can meet.
void CollisionDetectionManager::SweepCandidates()
{
    m_sweep.Clear();
    m_unbounded.Clear();
    m_candidates.Clear();
    const u32 count = static_cast<u32>(m_dynamicColliders.Size() + m_staticColliders.Size());
    for (u32 index = 0; index < count; ++index) {
        const Collider* collider = ColliderAt(index);
        // A collider without a placement meets nothing.
        const Transform* transform = collider->GetTransform();
        if (!transform)
            continue;
        SweepEntry entry;
        entry.index = index;
        if (SweepBounds(*collider, *transform, entry.min, entry.max))
            m_sweep.PushBack(entry);
        else
            m_unbounded.PushBack(index);
    }
    SortByLowerX(m_sweep);

    u64 key;
    // Plain pointers: the candidates' growth cannot move the entries, and the compiler need not
    // reload them.
    const SweepEntry* const end = m_sweep.end();
    for (const SweepEntry* a = m_sweep.begin(); a != end; ++a) {
        const float reach = a->max[0];
        for (const SweepEntry* b = a + 1; b != end && b->min[0] <= reach; ++b) {
            const bool overlap = (a->min[1] <= b->max[1]) & (b->min[1] <= a->max[1]) & (a->min[2] <= b->max[2])
                & (b->min[2] <= a->max[2]);
            if (overlap && PairKey(a->index, b->index, key))
                m_candidates.PushBack(key);
        }
    }
    for (std::size_t u = 0; u < m_unbounded.Size(); ++u) {
        const u32 index = m_unbounded[u];
        const ColliderType type = ColliderAt(index)->GetType();
        auto pairWith = [&](u32 other) {
            const ColliderType otherType = ColliderAt(other)->GetType();
            NarrowPhase test = type >= otherType ? TestFor(type, otherType) : TestFor(otherType, type);
            if (test != &NoContact && PairKey(index, other, key))
                m_candidates.PushBack(key);
        };
        for (const SweepEntry& entry : m_sweep)
            pairWith(entry.index);
        for (std::size_t later = u + 1; later < m_unbounded.Size(); ++later)
            pairWith(m_unbounded[later]);
    }
    std::sort(m_candidates.begin(), m_candidates.end());
}

void CollisionDetectionManager::TestPair(Collider* x, Collider* y)
{
    Transform* first = x->GetTransform();
    Transform* second = y->GetTransform();
    if (!first || !second)
        return;
    const bool resolve = x->m_resolves && y->m_resolves;
    if (x->GetType() < y->GetType()) {
        std::swap(x, y);
        std::swap(first, second);
    }
    Contact contact;
    if (!TestFor(x->GetType(), y->GetType())(*x, *y, contact))
        return;
    CollisionPair pair;
    pair.m_point = contact.point;
    pair.m_normal = contact.normal;
    pair.m_depth = contact.depth;
    pair.m_first = first;
    pair.m_second = second;
    pair.m_firstBody = RigidBody::Find(x->GetOwner());
    pair.m_secondBody = RigidBody::Find(y->GetOwner());
    pair.m_resolve = resolve;
    CollisionPair* stored = m_store.Append(pair);
    m_pairs.PushBack(stored);
    m_pairObjects.PushBack(PairObjects{x->GetOwner(), y->GetOwner()});
    if (stored->m_firstBody)
        stored->m_firstBody->AddContact(y->GetOwner(), stored);
    if (stored->m_secondBody)
        stored->m_secondBody->AddContact(x->GetOwner(), stored);
}

void CollisionDetectionManager::ResolvePairs()
{
    for (CollisionPair* pair : m_pairs) {
        if (!pair->m_resolve)
            continue;
        pair->ApplyImpulse();
        pair->Separate();
    }
}

void CollisionDetectionManager::SendCollisions()
{
    // By position: a handler may add pairs' objects, never remove them, while the frame runs.
    for (std::size_t i = 0; i < m_pairs.Size(); ++i) {
        CollisionPair& pair = *m_pairs[i];
        Send(pair.m_first, pair);
        Send(pair.m_second, pair);
    }
}

void CollisionDetectionManager::DrawDebug()
{
    Debug::AttribData& current = Debug::CurrentAttributes();
    current = Debug::AttribData();
    current.m_color = current.m_endColor = RGBA(DebugShapeColor);
    if (Debug::s_hidden)
        return;
    DrawColliders(m_dynamicColliders);
    DrawColliders(m_staticColliders);
}

void CollisionDetectionManager::ClearSubStepPairs()
{
    m_pairs.Clear();
    m_pairObjects.Clear();
}

void CollisionDetectionManager::ClearFramePairs()
{
    ClearSubStepPairs();
    m_store.Clear();
}

void CollisionDetectionManager::ForgetObject(const GameObject* object)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_pairs.Size(); ++i) {
        const PairObjects objects = m_pairObjects[i];
        if (objects.first == object || objects.second == object)
            continue;
        m_pairs[kept] = m_pairs[i];
        m_pairObjects[kept] = objects;
        ++kept;
    }
    m_pairs.Resize(kept);
    m_pairObjects.Resize(kept);
}

}
