#pragma once
// The colliders of one physics space and the contacts between them. Every sub-step it tests each
// dynamic collider against every later dynamic one and then against every static one, in list
// order, with the narrow-phase test the two shapes choose; each contact becomes a CollisionPair,
// named in the bodies' contact lists. The pairs are then resolved one after another and sent as
// "OnCollide" to both objects. Main thread only.
#include "Containers/Array.h"
#include "Meta/PrimitiveTypes.h"
#include "Physics/ColliderType.h"
#include "Physics/Contact.h"
#include "Physics/PairStore.h"
#include "Physics/SweepKernel.h"

namespace Orlavane {

class Collider;
class GameObject;

class CollisionDetectionManager {
public:
    // A narrow-phase test of two colliders whose shapes are its row and column; true with a contact.
    using NarrowPhase = bool (*)(const Collider& x, const Collider& y, Contact& contact);

    CollisionDetectionManager() = default;
    // A copy holds the same colliders and no pairs.
    CollisionDetectionManager(const CollisionDetectionManager& other);
    CollisionDetectionManager& operator=(const CollisionDetectionManager& other);

    // To the dynamic list when the owner has a RigidBody, else to the static list.
    void Add(Collider* collider);
    // Leaves its list; a collider in neither of this manager's lists is reported and left alone.
    void Remove(Collider* collider);

    // This sub-step's pairs, in the order of the exhaustive search; the sweep serves larger scenes.
    void FindPairs();
    // Every pair test in the search order.
    void FindPairsExhaustive();
    // Only the tests whose shapes' bounds touch along all three axes, in the same order.
    void FindPairsSwept();
    // For each resolving pair in order: the impulse, then the positional correction.
    void ResolvePairs();
    // For each pair in order, "OnCollide" with the pair to the first object, then to the second.
    void SendCollisions();
    // Every dynamic, then every static collider's debug shape, in white, and each body's velocity.
    void DrawDebug();

    // Forgets the pairs of the last frame step; the bodies' contacts must be emptied with them.
    void ClearFramePairs();
    // Drops this sub-step's pairs that name object. Safe while object's components are being
    // torn down: the pairs' transforms and bodies are not read.
    void ForgetObject(const GameObject* object);

    const Array<Collider*>& GetDynamicColliders() const { return m_dynamicColliders; }
    const Array<Collider*>& GetStaticColliders() const { return m_staticColliders; }
    // This sub-step's pairs.
    const Array<CollisionPair*>& GetPairs() const { return m_pairs; }

    // The table's test for two shapes: the larger type is the row and is passed first.
    static NarrowPhase TestFor(ColliderType row, ColliderType column);
    // Spheres meet while the sum of their radii (the whole-scale rule) exceeds the distance of
    // their centres; the normal runs from x's centre to y's.
    static bool SphereSphere(const Collider& x, const Collider& y, Contact& contact);
    static bool AabbSphere(const Collider& x, const Collider& y, Contact& contact);
    static bool AabbAabb(const Collider& x, const Collider& y, Contact& contact);
    // In the box's own frame; the point and normal come back turned.
    static bool BoxSphere(const Collider& x, const Collider& y, Contact& contact);
    // Shapes that have no test: reported on every call.
    static bool NoTest(const Collider& x, const Collider& y, Contact& contact);
    // Boxes meet nothing but spheres.
    static bool NoContact(const Collider& x, const Collider& y, Contact& contact);

private:
    // The owners of a pair's two colliders, kept beside it: a leaving object's Transform and
    // RigidBody may be gone before its pairs are dropped, so they cannot tell whose a pair is.
    struct PairObjects {
        const GameObject* first;
        const GameObject* second;
    };

    // A collider's box for the sweep.
    struct SweepEntry {
        float min[3];
        float max[3];
        u32 index;
    };

    void ClearSubStepPairs();
    void TestPair(Collider* x, Collider* y);
    // The collider at index of the dynamic list followed by the static list.
    Collider* ColliderAt(u32 index) const;
    // The search-order key of a pair of indices; false for two static colliders.
    bool PairKey(u32 a, u32 b, u64& key) const;
    void SweepCandidates();
    // Fits m_order to the lists' present sizes, keeping the places of the colliders that stayed.
    void FitOrder();
    // Keeps the sweep axis unless the boxes' centres spread clearly wider along another one.
    void ChooseSweepAxis();
    // Orders the boxes by their lower bound along axis.
    static void SortAlong(Array<SweepEntry>& sweep, int axis);
    // The sorted boxes' bounds as the sweep kernel's columns, the sweep axis first.
    SweepColumns FillColumns();

    Array<Collider*> m_dynamicColliders;
    Array<Collider*> m_staticColliders;
    Array<CollisionPair*> m_pairs;
    // In step with m_pairs.
    Array<PairObjects> m_pairObjects;
    PairStore m_store;
    // The sweep's working lists, kept between sub-steps.
    Array<SweepEntry> m_sweep;
    Array<u32> m_unbounded;
    // The colliders the sweep left out: the unbounded ones and those without a placement.
    Array<u32> m_unswept;
    Array<float> m_columns;
    Array<u64> m_overlaps;
    Array<u64> m_candidates;
    // Every collider index, the last sweep's boxes first in their sorted order: the next sweep
    // gathers its boxes in this order, so that boxes which hardly moved come nearly sorted.
    Array<u32> m_order;
    // The lists' sizes m_order was made for.
    u32 m_orderDynamicCount = 0;
    u32 m_orderStaticCount = 0;
    // The axis the boxes are sorted along.
    int m_sweepAxis = 0;
};

}
