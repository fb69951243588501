#pragma once
// The lines the debug primitives become once a frame: three line sets (world coordinates with depth
// test, clip coordinates, and world coordinates drawn on top), each with this frame's vertices and
// 16-bit indices and the GPU buffers they are written into, drawn by the pass that lists the group
// "DebugDraw". The store lives while the Graphics system runs. Main thread only.
#include "Containers/Array.h"
#include "Graphics/Debug/DebugAttribData.h"
#include "Graphics/GL/VertexComponents.h"
#include "Graphics/Resources/VertexBuffer.h"
#include "Math/Matrix.h"
#include "Math/RGBA.h"

#include <cstddef>

namespace Orlavane::Debug {

// The vertex of every debug line: a position (clip coordinates in the screen set) and a colour.
struct Vertex {
    NoAlignVector3 pos;
    RGBA color;
};
static_assert(sizeof(Vertex) == 16);

// 16-bit indices address no more vertices in one set. A primitive that would pass this is dropped
// for the frame, which also bounds the sets while no pass draws them.
constexpr std::size_t MaxSetVertices = 65536;

enum class LineSetKind { World, Screen, OnTop };

struct LineSet {
    Array<Vertex> vertices;
    // Read in pairs, one pair per segment.
    Array<u16> indices;
    VertexBuffer vertexBuffer{16000, true};
    IndexBuffer indexBuffer{4000, true};
};

// Finds and compiles "VertexColor.ps" and "Line.vs", declares the vertex and makes the three sets'
// buffers. Once the device is up; a second call starts a fresh store.
void Initialize();
// Frees every queued primitive and the store with its buffers.
void Shutdown();
bool IsInitialized();

// Builds every queued primitive into its set, ages them by dt and drops the expired ones, then
// writes the sets into their buffers. Primitives that find their set full are dropped for the
// frame, with one report. Nothing before Initialize.
void Flush(float dt);
// Draws the sets as line lists, the screen set without the camera, and empties them; nothing
// while hidden.
void Draw(const Matrix& viewProjection);

// The building steps of every primitive, into the set its flags choose. MoveTo starts a run at a
// new vertex; LineTo adds a segment from the run's last vertex to a new one.
u16 MoveTo(const Vector& point, RGBA color);
u16 LineTo(const Vector& point, RGBA color);
void PushIndex(u16 index);

// A set of the store; null while there is none.
const LineSet* GetLineSet(LineSetKind kind);

}

namespace Orlavane {
LF_META_DECLARE(Debug::Vertex)
}
