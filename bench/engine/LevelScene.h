#pragma once
// The level-sized scene of the level-frame pair, made at run time the same for every renderer: four
// spheres of different detail as OBJ text, four 256 × 256 chequered textures, 1,000 objects on a
// wall of rows before the camera (each one of the meshes with one of the textures), and eight point
// lights, drawn at 1280 × 720. Each side reports what it drew as counters, checked here against
// the scene's own figures, so that a pair never compares different work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace LevelScene {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int MeshCount = 4;
constexpr int TextureCount = 4;
constexpr int TextureSide = 256;
constexpr int ObjectCount = 1000;
constexpr int Columns = 40;
constexpr int LightCount = 8;
// The camera, Z up, at Eye looking at the origin; a 60-degree vertical field of view.
constexpr float Eye[3] = {0.0f, -24.0f, 0.0f};
constexpr float Near = 0.5f;
constexpr float Far = 1000.0f;
// The clear colour of the frame.
constexpr float Clear[4] = {0.08f, 0.09f, 0.12f, 1.0f};

// Sphere i has 12 + 4 i segments round and half as many bands from pole to pole.
inline int Segments(int mesh)
{
    return 12 + 4 * mesh;
}
inline int Bands(int mesh)
{
    return Segments(mesh) / 2;
}
// Each band is two triangles a segment, but those at the poles, one.
inline long long TrianglesOf(int mesh)
{
    return 2LL * Segments(mesh) * (Bands(mesh) - 1);
}

// The unit sphere as OBJ text: positions, texture coordinates and normals, one face a triangle.
inline std::string SphereObj(int mesh)
{
    const int segments = Segments(mesh);
    const int bands = Bands(mesh);
    std::string text = "# level-frame sphere\n";
    char line[128];
    for (int band = 0; band <= bands; ++band) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(band) / static_cast<float>(bands);
        for (int segment = 0; segment <= segments; ++segment) {
            const float round =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
            const float x = std::sin(polar) * std::cos(round);
            const float y = std::sin(polar) * std::sin(round);
            const float z = std::cos(polar);
            std::snprintf(line, sizeof(line), "v %.5f %.5f %.5f\nvt %.5f %.5f\nvn %.5f %.5f %.5f\n", x, y, z,
                static_cast<float>(segment) / static_cast<float>(segments),
                1.0f - static_cast<float>(band) / static_cast<float>(bands), x, y, z);
            text += line;
        }
    }
    auto corner = [&](int band, int segment) {
        const int index = band * (segments + 1) + segment + 1;
        return std::to_string(index) + "/" + std::to_string(index) + "/" + std::to_string(index);
    };
    for (int band = 0; band < bands; ++band) {
        for (int segment = 0; segment < segments; ++segment) {
            const std::string a = corner(band, segment);
            const std::string b = corner(band + 1, segment);
            const std::string c = corner(band + 1, segment + 1);
            const std::string d = corner(band, segment + 1);
            if (band != 0)
                text += "f " + a + " " + b + " " + d + "\n";
            if (band != bands - 1)
                text += "f " + d + " " + b + " " + c + "\n";
        }
    }
    return text;
}

// Texture i: R, G, B, A rows from the top, squares of 32 texels in two colours of its own.
inline std::vector<unsigned char> TexturePixels(int texture)
{
    static const unsigned char colours[TextureCount][2][3] = {{{200, 60, 50}, {90, 20, 20}},
        {{220, 220, 210}, {120, 120, 130}}, {{60, 170, 80}, {20, 70, 40}}, {{70, 110, 210}, {220, 190, 90}}};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(TextureSide) * TextureSide * 4);
    for (int y = 0; y < TextureSide; ++y) {
        for (int x = 0; x < TextureSide; ++x) {
            const unsigned char* colour = colours[texture][((x / 32) + (y / 32)) % 2];
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * TextureSide + x) * 4];
            p[0] = colour[0];
            p[1] = colour[1];
            p[2] = colour[2];
            p[3] = 255;
        }
    }
    return pixels;
}

// The texture as an uncompressed 32-bit TGA file, top row first.
inline std::string TextureTga(int texture)
{
    const std::vector<unsigned char> pixels = TexturePixels(texture);
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = static_cast<char>(TextureSide & 0xFF);
    file[13] = static_cast<char>(TextureSide >> 8);
    file[14] = static_cast<char>(TextureSide & 0xFF);
    file[15] = static_cast<char>(TextureSide >> 8);
    file[16] = 32;
    file[17] = 0x28; // eight alpha bits, rows from the top
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        file += static_cast<char>(pixels[i + 2]);
        file += static_cast<char>(pixels[i + 1]);
        file += static_cast<char>(pixels[i]);
        file += static_cast<char>(pixels[i + 3]);
    }
    return file;
}

inline std::string MeshName(int mesh)
{
    return "LevelFrameSphere" + std::to_string(mesh) + ".obj";
}
inline std::string TextureName(int texture)
{
    return "LevelFrameChequer" + std::to_string(texture) + ".tga";
}

// An object: its centre, its turn about Z in radians, its radius, and its mesh and texture.
struct Placement {
    float x, y, z;
    float angle;
    float scale;
    int mesh;
    int texture;
};

// Forty columns of 25 rows filling the view, staggered in depth, every one inside it.
inline std::vector<Placement> Objects()
{
    std::vector<Placement> objects;
    for (int i = 0; i < ObjectCount; ++i) {
        const int column = i % Columns;
        const int row = i / Columns;
        objects.push_back(
            {(static_cast<float>(column) - (Columns - 1) / 2.0f) * 1.1f, static_cast<float>((column + row) % 3) * 0.4f,
                static_cast<float>(row) - 12.0f, 0.3f * static_cast<float>(i % 7),
                0.5f + 0.02f * static_cast<float>(i % 5), i % MeshCount, (i / MeshCount) % TextureCount});
    }
    return objects;
}

inline long long Triangles()
{
    long long triangles = 0;
    for (const Placement& object : Objects())
        triangles += TrianglesOf(object.mesh);
    return triangles;
}

// A point light: its centre, its colour (0 to 1) and its reach.
struct Light {
    float x, y, z;
    float r, g, b;
    float radius;
};

// Two rows of four lights before the wall.
inline std::vector<Light> Lights()
{
    std::vector<Light> lights;
    for (int i = 0; i < LightCount; ++i)
        lights.push_back({(static_cast<float>(i % 4) - 1.5f) * 10.0f, -2.0f, (i < 4 ? 6.0f : -6.0f),
            0.6f + 0.1f * static_cast<float>(i % 4), 0.55f, 0.4f + 0.15f * static_cast<float>(i % 3), 7.0f});
    return lights;
}

// What a side drew in its frame.
struct Figures {
    long long triangles = 0;
    // Texels of the distinct textures sampled, and how many there are.
    long long texels = 0;
    int textures = 0;
    int lights = 0;
    int width = 0;
    int height = 0;
};

// Shows the side's figures as counters, and fails the benchmark when they are not the scene's.
inline void Report(benchmark::State& state, const Figures& drawn)
{
    state.counters["triangles"] = static_cast<double>(drawn.triangles);
    state.counters["textures"] = drawn.textures;
    state.counters["texels"] = static_cast<double>(drawn.texels);
    state.counters["lights"] = drawn.lights;
    state.counters["width"] = drawn.width;
    state.counters["height"] = drawn.height;
    const bool same = drawn.triangles == Triangles() && drawn.textures == TextureCount
        && drawn.texels == static_cast<long long>(TextureCount) * TextureSide * TextureSide
        && drawn.lights == LightCount && drawn.width == Width && drawn.height == Height;
    if (!same)
        state.SkipWithError("the frame did not draw the level scene's work (see the counters)");
}

}
