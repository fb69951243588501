// Reading one 100,000-triangle OBJ text into a drawable triangle list: Mesh::LoadFromMemory
// against tinyobjloader parsing the same text and expanding its indexed faces into vertices.
#include "Graphics/Resources/Mesh.h"
#include "Meta/MetaStartup.h"

#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <string>
#include <vector>

using namespace Orlavane;

namespace {

// A 250 by 200 grid of quads, each face a quad both readers split into two triangles.
const std::string& GridObj()
{
    static const std::string text = [] {
        constexpr int columns = 250, rows = 200;
        std::string obj;
        for (int y = 0; y <= rows; ++y) {
            for (int x = 0; x <= columns; ++x) {
                obj += "v " + std::to_string(x * 0.25f) + " " + std::to_string(y * 0.25f) + " "
                    + std::to_string((x * y % 7) * 0.1f) + "\n";
                obj += "vt " + std::to_string(x / float(columns)) + " " + std::to_string(y / float(rows)) + "\n";
                obj += "vn 0 0 1\n";
            }
        }
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                int a = y * (columns + 1) + x + 1, b = a + 1, c = b + columns + 1, d = c - 1;
                obj += "f";
                for (int i : {a, b, c, d}) {
                    const std::string index = std::to_string(i);
                    obj.append(" ").append(index).append("/").append(index).append("/").append(index);
                }
                obj += "\n";
            }
        }
        return obj;
    }();
    return text;
}

void ObjLoad_Ours(benchmark::State& state)
{
    static bool started = (StartMeta(), true);
    (void)started;
    const std::string& text = GridObj();
    StringRange bytes(text.data(), text.data() + text.size() - 1);
    for (auto _ : state) {
        Mesh mesh;
        mesh.LoadFromMemory(String::FromLiteral("grid.obj"), bytes);
        benchmark::DoNotOptimize(mesh.GetVertices().Data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(ObjLoad_Ours)->Unit(benchmark::kMillisecond);

void ObjLoad_TinyObjLoader(benchmark::State& state)
{
    const std::string& text = GridObj();
    for (auto _ : state) {
        tinyobj::ObjReader reader;
        reader.ParseFromString(text, "");
        const tinyobj::attrib_t& attrib = reader.GetAttrib();
        std::vector<float> vertices;
        for (const tinyobj::shape_t& shape : reader.GetShapes()) {
            vertices.reserve(vertices.size() + shape.mesh.indices.size() * 8);
            for (const tinyobj::index_t& index : shape.mesh.indices) {
                const float* p = &attrib.vertices[3 * index.vertex_index];
                const float* n = &attrib.normals[3 * index.normal_index];
                const float* t = &attrib.texcoords[2 * index.texcoord_index];
                vertices.insert(vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2], t[0], 1.0f - t[1]});
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(ObjLoad_TinyObjLoader)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
