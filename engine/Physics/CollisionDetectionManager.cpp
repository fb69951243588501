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
#include <limits>
#include <utility>

namespace Orlavane {

namespace {

// Below this many pair tests a sub-step runs them all rather than sorting bounds first.
constexpr u64 SweepThreshold = 128;
// The boxes whose centres choose the sweep axis.
constexpr std::size_t SweepAxisSamples = 128;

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
    m_order.Clear();
    m_orderDynamicCount = 0;
    m_orderStaticCount = 0;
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

// The boxes are gathered in the last sweep's order and most of them hardly move between sub-steps,
// so they come nearly sorted: an insertion sort passes them in one walk. One that would shift too
// many boxes (a new axis, a shuffled scene) gives way to the general sort.
void CollisionDetectionManager::SortAlong(Array<SweepEntry>& sweep, int axis)
{
    if (sweep.Size() < 2)
        return;
    SweepEntry* const begin = sweep.begin();
    SweepEntry* const end = sweep.end();
    std::size_t shifts = 8 * sweep.Size() + 64;
    for (SweepEntry* next = begin + 1; next < end; ++next) {
        if (!(next->min[axis] < next[-1].min[axis]))
            continue;
        const SweepEntry moving = *next;
        SweepEntry* hole = next;
        do {
            *hole = hole[-1];
            --hole;
        } while (hole != begin && moving.min[axis] < hole[-1].min[axis] && --shifts != 0);
        *hole = moving;
        if (shifts == 0) {
            std::sort(
                begin, end, [axis](const SweepEntry& a, const SweepEntry& b) { return a.min[axis] < b.min[axis]; });
            return;
        }
    }
}

void CollisionDetectionManager::ChooseSweepAxis()
{
    const std::size_t count = m_sweep.Size();
    if (count < 2)
        return;
    // The spread of the box centres (doubled: the factor is common to every axis), taken from
    // the first one's, so that a scene far from the origin keeps its precision. Up to about a
    // hundred boxes, evenly spaced through the list, tell it well enough.
    const SweepEntry* const entries = m_sweep.Data();
    const std::size_t step = (count + SweepAxisSamples - 1) / SweepAxisSamples;
    float spread[3];
    for (int k = 0; k < 3; ++k) {
        const float origin = entries[0].min[k] + entries[0].max[k];
        float sum = 0.0f;
        float squares = 0.0f;
        std::size_t samples = 0;
        for (std::size_t i = 0; i < count; i += step, ++samples) {
            const float centre = entries[i].min[k] + entries[i].max[k] - origin;
            sum += centre;
            squares += centre * centre;
        }
        spread[k] = squares - sum * sum / static_cast<float>(samples);
    }
    int widest = 0;
    for (int k = 1; k < 3; ++k) {
        if (spread[k] > spread[widest])
            widest = k;
    }
    // A change of axis costs one full sort; boxes spread evenly must not switch back and forth.
    if (spread[widest] > 1.5 * spread[m_sweepAxis])
        m_sweepAxis = widest;
}

SweepColumns CollisionDetectionManager::FillColumns()
{
    const u32 count = static_cast<u32>(m_sweep.Size());
    const std::size_t stride = count + SweepColumnPadding;
    m_columns.Resize(6 * stride);
    float* const columns = m_columns.Data();
    const int u = (m_sweepAxis + 1) % 3;
    const int v = (m_sweepAxis + 2) % 3;
    const SweepEntry* const entries = m_sweep.Data();
    for (u32 i = 0; i < count; ++i) {
        columns[i] = entries[i].min[m_sweepAxis];
        columns[stride + i] = entries[i].max[m_sweepAxis];
        columns[2 * stride + i] = entries[i].min[u];
        columns[3 * stride + i] = entries[i].max[u];
        columns[4 * stride + i] = entries[i].min[v];
        columns[5 * stride + i] = entries[i].max[v];
    }
    for (std::size_t column = 0; column < 6; ++column) {
        const float fill = column == 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        std::fill(columns + column * stride + count, columns + (column + 1) * stride, fill);
    }
    return SweepColumns{columns, columns + stride, columns + 2 * stride, columns + 3 * stride, columns + 4 * stride,
        columns + 5 * stride, count};
}

// A collider leaves its list by the list's last taking its place, and comes in at the end, so the
// colliders that stayed keep their places, or one of them moves to the place of one that left:
// the last order, with the static colliders' indices moved by the change in the dynamic count,
// those past the lists' ends dropped and the new places appended, still comes nearly sorted.
void CollisionDetectionManager::FitOrder()
{
    const u32 dynamicCount = static_cast<u32>(m_dynamicColliders.Size());
    const u32 staticCount = static_cast<u32>(m_staticColliders.Size());
    if (dynamicCount == m_orderDynamicCount && staticCount == m_orderStaticCount
        && m_order.Size() == dynamicCount + staticCount)
        return;
    if (m_order.Size() != m_orderDynamicCount + m_orderStaticCount) {
        m_order.Clear();
        m_orderDynamicCount = 0;
        m_orderStaticCount = 0;
    }
    std::size_t kept = 0;
    u32* const order = m_order.Data();
    for (std::size_t i = 0; i < m_order.Size(); ++i) {
        const u32 index = order[i];
        if (index < m_orderDynamicCount) {
            if (index < dynamicCount)
                order[kept++] = index;
        } else if (index - m_orderDynamicCount < staticCount) {
            order[kept++] = dynamicCount + (index - m_orderDynamicCount);
        }
    }
    m_order.Resize(kept);
    for (u32 index = m_orderDynamicCount; index < dynamicCount; ++index)
        m_order.PushBack(index);
    for (u32 place = m_orderStaticCount; place < staticCount; ++place)
        m_order.PushBack(dynamicCount + place);
    m_orderDynamicCount = dynamicCount;
    m_orderStaticCount = staticCount;
}

// Collects the keys of the pairs worth testing, sorted into the exhaustive search's order: those
// whose sweep boxes overlap, and every pair of an unbounded collider with a shape it can meet.
void CollisionDetectionManager::SweepCandidates()
{
    m_unbounded.Clear();
    m_unswept.Clear();
    m_overlaps.Clear();
    m_candidates.Clear();
    const u32 count = static_cast<u32>(m_dynamicColliders.Size() + m_staticColliders.Size());
    FitOrder();
    // The boxes are written in place: a box built aside and copied in would be read back before
    // its stores had landed.
    m_sweep.Resize(count);
    SweepEntry* const entries = m_sweep.Data();
    u32 bounded = 0;
    Collider* const* const dynamicColliders = m_dynamicColliders.Data();
    Collider* const* const staticColliders = m_staticColliders.Data();
    const u32 dynamicCount = static_cast<u32>(m_dynamicColliders.Size());
    for (u32 index : m_order) {
        const Collider* collider =
            index < dynamicCount ? dynamicColliders[index] : staticColliders[index - dynamicCount];
        // A collider without a placement meets nothing.
        const Transform* transform = collider->GetTransform();
        if (!transform) {
            m_unswept.PushBack(index);
            continue;
        }
        SweepEntry& entry = entries[bounded];
        if (!SweepBounds(*collider, *transform, entry.min, entry.max)) {
            m_unbounded.PushBack(index);
            m_unswept.PushBack(index);
            continue;
        }
        entry.index = index;
        ++bounded;
    }
    m_sweep.Resize(bounded);
    ChooseSweepAxis();
    SortAlong(m_sweep, m_sweepAxis);
    u32* order = m_order.Data();
    for (const SweepEntry& entry : m_sweep)
        *order++ = entry.index;
    for (u32 index : m_unswept)
        *order++ = index;

    FindSweepOverlaps(FillColumns(), m_overlaps);
    u64 key;
    for (u64 overlap : m_overlaps) {
        if (PairKey(entries[overlap >> 32].index, entries[overlap & 0xFFFFFFFFu].index, key))
            m_candidates.PushBack(key);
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
