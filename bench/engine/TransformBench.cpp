// Transforms: reading the world matrices of 10,000 unchanged transforms (cached) against building
// each one on every read; and moving a parent with 100 attached children against computing the same
// 100 placements by hand.
#include "BenchEngine.h"
#include "GameObject/Children.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectInstance.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Transform.h"
#include "Math/Matrix.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Orlavane;

namespace {

constexpr int TransformCount = 10000;
constexpr int ChildCount = 100;

std::vector<Transform> Placed()
{
    std::vector<Transform> transforms(TransformCount);
    Matrix turn = Matrix::RotationAxis(Vector(0, 0, 1, 0), 0.5f);
    for (int i = 0; i < TransformCount; ++i)
        transforms[i].Set(Vector(float(i), 1, 2, 1), turn, Vector(2, 2, 2, 0));
    return transforms;
}

void WorldMatrices_Ours(benchmark::State& state)
{
    std::vector<Transform> transforms = Placed();
    for (auto _ : state) {
        for (Transform& transform : transforms)
            benchmark::DoNotOptimize(transform.GetWorldMatrix());
    }
    state.SetItemsProcessed(state.iterations() * TransformCount);
}
BENCHMARK(WorldMatrices_Ours);

void WorldMatrices_RebuiltEachRead(benchmark::State& state)
{
    std::vector<Transform> transforms = Placed();
    for (auto _ : state) {
        for (Transform& transform : transforms) {
            Matrix world = Matrix::Scale(transform.GetScale().x, transform.GetScale().y, transform.GetScale().z)
                * transform.GetRotation();
            world.m_3 = Vector(transform.GetPosition().x, transform.GetPosition().y, transform.GetPosition().z, 1);
            benchmark::DoNotOptimize(world);
        }
    }
    state.SetItemsProcessed(state.iterations() * TransformCount);
}
BENCHMARK(WorldMatrices_RebuiltEachRead);

struct Family {
    Family()
    {
        engine = StartBenchEngine();
        GameObjectPrototype prototype;
        prototype.SetComponent(GetMetaData<Transform>(), nullptr);
        prototype.SetComponent(GetMetaData<Children>(), nullptr);
        Children* children = prototype.GetComponent<Children>();
        for (int i = 0; i < ChildCount; ++i) {
            GameObjectInstance instance;
            instance.GetPrototype().SetComponent(GetMetaData<Transform>(), nullptr);
            instance.GetPrototype().GetComponent<Transform>()->SetPosition(Vector(float(i), 0, 1, 1));
            children->m_instances.PushBack(instance);
        }
        parent = engine->GetObjectManager()->CreateFromPrototype(prototype, nullptr, String());
    }
    Engine* engine;
    GameObject* parent;
};

Family& TheFamily()
{
    static Family family;
    return family;
}

void MoveParent_Ours(benchmark::State& state)
{
    Transform* parent = TheFamily().parent->Get<Transform>();
    float x = 0;
    for (auto _ : state)
        parent->SetPosition(Vector(x += 1, 0, 0, 1));
    state.SetItemsProcessed(state.iterations() * (ChildCount + 1));
}
BENCHMARK(MoveParent_Ours);

// The same placements computed by hand into plain transforms, without objects or links.
void MoveParent_ByHand(benchmark::State& state)
{
    std::vector<Transform> locals(ChildCount);
    std::vector<Transform> placed(ChildCount);
    for (int i = 0; i < ChildCount; ++i)
        locals[i].SetPosition(Vector(float(i), 0, 1, 1));
    Transform parent;
    float x = 0;
    for (auto _ : state) {
        parent.SetPosition(Vector(x += 1, 0, 0, 1));
        const Vector& position = parent.GetPosition();
        for (int i = 0; i < ChildCount; ++i) {
            const Transform& local = locals[i];
            Vector offset = local.GetPosition() + Vector(position.x, position.y, position.z, 0) - position;
            const Vector& scale = local.GetScale();
            placed[i].Set(position + offset * parent.GetRotation(), local.GetRotation() * parent.GetRotation(),
                Vector(scale.x * parent.GetScale().x, scale.y * parent.GetScale().y, scale.z * parent.GetScale().z,
                    scale.w * parent.GetScale().w));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (ChildCount + 1));
}
BENCHMARK(MoveParent_ByHand);

}

BENCHMARK_MAIN();
