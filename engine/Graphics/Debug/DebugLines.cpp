#include "Graphics/Debug/DebugLines.h"

#include "Containers/ReportError.h"
#include "Graphics/Debug/Debug.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Resources/ShaderConstant.h"
#include "Graphics/Resources/VertexDeclaration.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

void RegisterDebugVertexMeta(MetaData* meta)
{
    MetaClassBuilder<Debug::Vertex> metaClass(meta);
    LF_META_MEMBER(metaClass, pos, 0);
    LF_META_MEMBER(metaClass, color, 0);
}

}

LF_META_DEFINE_POD(Debug::Vertex, "Debug::Vertex", RegisterDebugVertexMeta)

namespace Debug {

namespace {

struct LineStore {
    // World, screen, on top.
    LineSet sets[3];
    Shader* pixelShader = nullptr;
    Shader* vertexShader = nullptr;
    VertexDeclaration declaration;
    // Copied from the primitive being built.
    bool screenSpace = false;
    bool onTop = false;
};

LineStore* g_store = nullptr;

LineSet& CurrentSet()
{
    if (g_store->onTop)
        return g_store->sets[static_cast<int>(LineSetKind::OnTop)];
    if (g_store->screenSpace)
        return g_store->sets[static_cast<int>(LineSetKind::Screen)];
    return g_store->sets[static_cast<int>(LineSetKind::World)];
}

u16 AppendVertex(LineSet& set, const Vector& point, RGBA color)
{
    // Past MaxSetVertices the index wraps; the flush removes such a primitive again.
    const u16 index = static_cast<u16>(set.vertices.Size());
    set.indices.PushBack(index);
    set.vertices.PushBack(Vertex{NoAlignVector3{point.x, point.y, point.z}, color});
    return index;
}

void Upload(LineSet& set)
{
    if (set.vertices.Empty() && set.indices.Empty())
        return;
    set.vertexBuffer.Write(static_cast<int>(set.vertices.Size() * sizeof(Vertex)), set.vertices.Data());
    set.indexBuffer.Write(static_cast<int>(set.indices.Size() * sizeof(u16)), set.indices.Data());
}

void DrawSet(LineSet& set, const Matrix& matrix)
{
    if (set.vertices.Empty() || set.indices.Size() < 2)
        return;
    GraphicsContext::BindVertexBuffers(set.vertexBuffer.GetBuffer(), nullptr, g_store->declaration.GetStride(), 0);
    GraphicsContext::BindIndexBuffer(set.indexBuffer.GetBuffer());
    g_store->declaration.Bind();
    SetShaderConstant(g_store->vertexShader, "modelViewProj", matrix);
    GraphicsContext::DrawIndexedLines(static_cast<int>(set.indices.Size()));
}

}

void Initialize()
{
    delete g_store;
    g_store = new LineStore;
    g_store->pixelShader = GetCompiledShader<PixelShader>(StringRange("VertexColor.ps"));
    g_store->vertexShader = GetCompiledShader<VertexShader>(StringRange("Line.vs"));
    g_store->declaration.Declare(GetMetaData<Vertex>(), nullptr);
    for (LineSet& set : g_store->sets) {
        set.vertexBuffer.Create();
        set.indexBuffer.Create();
    }
}

void Shutdown()
{
    FreeQueue();
    delete g_store;
    g_store = nullptr;
}

bool IsInitialized()
{
    return g_store != nullptr;
}

void Flush(float dt)
{
    if (!g_store)
        return;
    const Array<AttribData*>& queue = QueuedPrimitives();
    bool dropped = false;
    for (std::size_t i = 0; i < queue.Size();) {
        AttribData& primitive = *queue[i];
        const float fade =
            primitive.m_fade && primitive.m_duration != 0.0f ? primitive.m_timeLeft / primitive.m_duration : 1.0f;
        g_store->screenSpace = primitive.m_screenSpace;
        g_store->onTop = primitive.m_onTop;
        LineSet& set = CurrentSet();
        const std::size_t vertices = set.vertices.Size();
        const std::size_t indices = set.indices.Size();
        if (vertices < MaxSetVertices)
            primitive.Build(fade);
        if (set.vertices.Size() > MaxSetVertices || vertices >= MaxSetVertices) {
            set.vertices.Resize(vertices);
            set.indices.Resize(indices);
            dropped = true;
        }
        primitive.m_timeLeft -= dt;
        // A time left that is not a number would never run out.
        if (!(primitive.m_timeLeft > 0.0f))
            DropQueuedAt(i);
        else
            ++i;
    }
    if (dropped)
        LF_ERROR("Debug lines past %zu vertices in one set are left out of this frame.", MaxSetVertices);
    for (LineSet& set : g_store->sets)
        Upload(set);
}

void Draw(const Matrix& viewProjection)
{
    if (s_hidden || !g_store)
        return;
    if (g_store->pixelShader && g_store->pixelShader->GetShader().Valid())
        GraphicsContext::BindShader(g_store->pixelShader->GetShader());
    if (g_store->vertexShader && g_store->vertexShader->GetShader().Valid())
        GraphicsContext::BindShader(g_store->vertexShader->GetShader());
    SetPendingDepthTest(true);
    DrawSet(g_store->sets[static_cast<int>(LineSetKind::World)], viewProjection);
    SetPendingDepthTest(false);
    DrawSet(g_store->sets[static_cast<int>(LineSetKind::OnTop)], viewProjection);
    DrawSet(g_store->sets[static_cast<int>(LineSetKind::Screen)], Matrix::s_identity);
    SetPendingDepthTest(true);
    for (LineSet& set : g_store->sets) {
        set.vertices.Clear();
        set.indices.Clear();
    }
}

u16 MoveTo(const Vector& point, RGBA color)
{
    if (!g_store)
        return 0;
    LineSet& set = CurrentSet();
    set.indices.PushBack(static_cast<u16>(set.vertices.Size()));
    return AppendVertex(set, point, color);
}

u16 LineTo(const Vector& point, RGBA color)
{
    if (!g_store)
        return 0;
    LineSet& set = CurrentSet();
    set.indices.PushBack(set.indices.Empty() ? 0 : set.indices.Back());
    return AppendVertex(set, point, color);
}

void PushIndex(u16 index)
{
    if (g_store)
        CurrentSet().indices.PushBack(index);
}

const LineSet* GetLineSet(LineSetKind kind)
{
    return g_store ? &g_store->sets[static_cast<int>(kind)] : nullptr;
}

}

}
