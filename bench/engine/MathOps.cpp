// Cost of the matrix operations on the per-object paths: world matrices, ray casts, interpolation.
#include "Math/Matrix.h"
#include "Math/Quaternion.h"

#include <benchmark/benchmark.h>

using namespace Orlavane;

namespace {

Matrix Transform()
{
    Matrix m = Matrix::Scale(2.0f, 0.5f, 3.0f) * Matrix::RotationAxis(Vector(1.0f, 2.0f, 3.0f, 0.0f), 0.7f);
    m.m_3 = Vector(10.0f, -4.0f, 2.5f, 1.0f);
    return m;
}

// A textbook triple loop over the sixteen elements, the baseline for the row-broadcast product.
void NaiveMultiply(Matrix& out, const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[i][k] * b[k][j];
            }
            r[i][j] = sum;
        }
    }
    out = r;
}

void MatrixMultiply_Ours(benchmark::State& state)
{
    Matrix a = Transform();
    const Matrix b = Matrix::RotationAxis(Vector(0.0f, 0.0f, 1.0f, 0.0f), 1e-3f);
    for (auto _ : state) {
        Matrix::Multiply(a, a, b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(MatrixMultiply_Ours);

void MatrixMultiply_NaiveLoops(benchmark::State& state)
{
    Matrix a = Transform();
    const Matrix b = Matrix::RotationAxis(Vector(0.0f, 0.0f, 1.0f, 0.0f), 1e-3f);
    for (auto _ : state) {
        NaiveMultiply(a, a, b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(MatrixMultiply_NaiveLoops);

void TransformVector(benchmark::State& state)
{
    const Matrix m = Transform();
    Vector v(1.0f, 2.0f, 3.0f, 1.0f);
    for (auto _ : state) {
        Matrix::TransformVector(v, v, m);
        benchmark::DoNotOptimize(v);
        v.w = 1.0f;
    }
}
BENCHMARK(TransformVector);

void MatrixInverse(benchmark::State& state)
{
    Matrix m = Transform();
    for (auto _ : state) {
        Matrix::Inverse(m, m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(MatrixInverse);

void RotationSlerp(benchmark::State& state)
{
    const Quaternion a = Quaternion::FromMatrix(Matrix::RotationAxis(Vector(0.0f, 0.0f, 1.0f, 0.0f), 0.3f));
    const Quaternion b = Quaternion::FromMatrix(Matrix::RotationAxis(Vector(1.0f, 0.0f, 1.0f, 0.0f), 2.0f));
    float t = 0.0f;
    for (auto _ : state) {
        Matrix r = Matrix::RotationQuaternion(Quaternion::Slerp(a, b, t));
        benchmark::DoNotOptimize(r);
        t = t < 1.0f ? t + 0.001f : 0.0f;
    }
}
BENCHMARK(RotationSlerp);

}

BENCHMARK_MAIN();
