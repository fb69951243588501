// Pending state applied at every draw through the state caches, and the draws.
#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Graphics/GL/GLDevice.h"
#include "Graphics/GL/GLFormats.h"

namespace Orlavane {

namespace {

namespace Topology {
constexpr int Undefined = 0, PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5;
}

bool MakeBlendState(const BlendDesc& desc, GLBlendState& state)
{
    const RenderTargetBlendDesc& t = desc.renderTarget0;
    state.enable = t.blendEnable;
    u8 mask = t.renderTargetWriteMask;
    for (int i = 0; i < 4; ++i)
        state.mask[i] = (mask >> i) & 1 ? GL_TRUE : GL_FALSE;
    return BlendFactorOf(t.srcBlend, state.source) && BlendFactorOf(t.destBlend, state.destination)
        && BlendOpOf(t.blendOp, state.op) && BlendFactorOf(t.srcBlendAlpha, state.sourceAlpha)
        && BlendFactorOf(t.destBlendAlpha, state.destinationAlpha) && BlendOpOf(t.blendOpAlpha, state.opAlpha)
        && mask <= 15;
}

// The bias is in the device's units, not bit-exact with D3D's.
bool MakeRasterizerState(const RasterizerDesc& desc, GLRasterizerState& state)
{
    state.frontFace = desc.frontCounterClockwise ? GL_CCW : GL_CW;
    state.bias = static_cast<GLfloat>(desc.depthBias);
    state.slopeBias = desc.slopeScaledDepthBias;
    state.depthClip = desc.depthClipEnable;
    state.scissor = desc.scissorEnable;
    return FillModeOf(desc.fillMode, state.fill) && CullModeOf(desc.cullMode, state.cullFace, state.cull);
}

bool MakeDepthStencilState(const DepthStencilDesc& desc, GLDepthStencilState& state)
{
    state.test = desc.depthEnable;
    state.write = desc.depthWriteMask == 1 ? GL_TRUE : GL_FALSE;
    return (desc.depthWriteMask == 0 || desc.depthWriteMask == 1) && ComparisonOf(desc.depthFunc, state.function);
}

void SetRasterizerState(const GLRasterizerState& state)
{
    glPolygonMode(GL_FRONT_AND_BACK, state.fill);
    if (state.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glCullFace(state.cullFace);
    glFrontFace(state.frontFace);
    bool offset = state.bias != 0.0f || state.slopeBias != 0.0f;
    for (GLenum mode : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT}) {
        if (offset)
            glEnable(mode);
        else
            glDisable(mode);
    }
    glPolygonOffset(state.slopeBias, state.bias);
    if (state.depthClip)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (state.scissor)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    Device().scissorOn = state.scissor;
}

// Clears the changed flag, looks the pending description up (creating its state object on first
// sight) and sets it; a description outside the tables is reported at each apply and the device
// keeps its state.
template <typename Desc, typename State>
void ApplyCached(bool& changed, HashMap<Desc, State>& cache, const Desc& desc, bool (*make)(const Desc&, State&),
    void (*set)(const State&), const char* call)
{
    changed = false;
    auto* cell = cache.Find(desc);
    if (!cell) {
        State state{};
        if (!make(desc, state)) {
            ReportDx(call);
            return;
        }
        cell = cache.Insert(desc, state);
    }
    set(cell->value);
}

void ApplyConstants(GLDevice& d, int stage)
{
    const Handle<ShaderData>& shader = d.boundShaders[stage];
    ShaderConstants& constants = shader->constants;
    if (constants.buffer && constants.dirty) {
        glNamedBufferSubData(
            constants.buffer, 0, static_cast<GLsizeiptr>(constants.data.Size()), constants.data.Data());
        constants.dirty = false;
    }
    if (constants.buffer != d.appliedConstants[stage]) {
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(stage), constants.buffer);
        d.appliedConstants[stage] = constants.buffer;
    }
}

// The next draw writes the back buffer or reads its texture.
bool DrawTouchesBackBuffer(const GLDevice& d)
{
    if (d.boundSurface.Valid() && d.boundSurface->backBuffer)
        return true;
    for (const Handle<SurfaceData>& output : d.outputs)
        if (output.Valid() && output->backBuffer)
            return true;
    for (GLuint input : d.pendingInputs)
        if (input && input == d.backBufferTexture)
            return true;
    return false;
}

GLuint Name(const Handle<BufferData>& buffer)
{
    return buffer.Valid() ? buffer->buffer : 0;
}

GLuint CurrentVertexArray(const GLDevice& d)
{
    return d.currentDeclaration.Valid() ? d.currentDeclaration->vertexArray : d.emptyVertexArray;
}

void ApplyStreams(GLDevice& d)
{
    GLuint vertexArray = CurrentVertexArray(d);
    if (d.pendingStreams[0].Get() != d.appliedStreams[0].Get()
        || d.pendingStreams[1].Get() != d.appliedStreams[1].Get()) {
        d.appliedStreams[0] = d.pendingStreams[0];
        d.appliedStreams[1] = d.pendingStreams[1];
        glVertexArrayVertexBuffer(vertexArray, 0, Name(d.appliedStreams[0]), 0, d.pendingStrides[0]);
        if (d.appliedStreams[1].Valid())
            glVertexArrayVertexBuffer(vertexArray, 1, Name(d.appliedStreams[1]), 0, d.pendingStrides[1]);
    }
    if (d.pendingIndices.Get() != d.appliedIndices.Get()) {
        d.appliedIndices = d.pendingIndices;
        glVertexArrayElementBuffer(vertexArray, Name(d.appliedIndices));
    }
}

}

void SetBlendState(const GLBlendState& state)
{
    if (state.enable)
        glEnablei(GL_BLEND, 0);
    else
        glDisablei(GL_BLEND, 0);
    glBlendFuncSeparatei(0, state.source, state.destination, state.sourceAlpha, state.destinationAlpha);
    glBlendEquationSeparatei(0, state.op, state.opAlpha);
    glColorMaski(0, state.mask[0], state.mask[1], state.mask[2], state.mask[3]);
    Device().appliedBlend = state;
}

void SetDepthStencilState(const GLDepthStencilState& state)
{
    if (state.test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(state.write);
    glDepthFunc(state.function);
    Device().appliedDepth = state;
}

void ApplyBlendState()
{
    GLDevice& d = Device();
    ApplyCached(d.pending.blendChanged, d.blendStates, d.pending.blend, &MakeBlendState, &SetBlendState,
        "GetDevice()->CreateBlendState(&s_pending_blend_state, &blend_state)");
}

void ApplyRasterizerState()
{
    GLDevice& d = Device();
    ApplyCached(d.pending.rasterizerChanged, d.rasterizerStates, d.pending.rasterizer, &MakeRasterizerState,
        &SetRasterizerState, "GetDevice()->CreateRasterizerState(&s_pending_rasterizer_state, &raster_state)");
}

void ApplyDepthStencilState()
{
    GLDevice& d = Device();
    ApplyCached(d.pending.depthStencilChanged, d.depthStencilStates, d.pending.depthStencil, &MakeDepthStencilState,
        &SetDepthStencilState, "GetDevice()->CreateDepthStencilState(&s_pending_depth_stencil_state, &depth_state)");
}

PendingState& GraphicsContext::Pending()
{
    return Device().pending;
}

void GraphicsContext::ApplyState()
{
    GLDevice& d = Device();
    // The draw said to write the waiting alpha clear's hole leaves it waiting around the hole.
    if (d.alphaClear.drawingHole)
        d.alphaClear.drawingHole = false;
    else if (d.alphaClear.waiting && DrawTouchesBackBuffer(d))
        FlushAlphaClear();
    if (!d.ready)
        return;
    if (d.colorClear.waiting && DrawTouchesBackBuffer(d))
        FlushBackBufferClears();
    if (d.pending.blendChanged)
        ApplyBlendState();
    if (d.pending.depthStencilChanged)
        ApplyDepthStencilState();
    if (d.pending.rasterizerChanged)
        ApplyRasterizerState();

    int first = -1;
    int last = -1;
    for (int slot = 0; slot < static_cast<int>(TextureSlots); ++slot) {
        if (d.pendingInputs[slot] != d.appliedInputs[slot]) {
            if (first < 0)
                first = slot;
            last = slot;
        }
    }
    if (first >= 0) {
        for (u32 slot = 0; slot < TextureSlots; ++slot)
            d.appliedInputs[slot] = d.pendingInputs[slot];
        BindInputRange(static_cast<u32>(first), static_cast<u32>(last));
    }

    if (d.boundShaders[ShaderStage::Vertex].Valid() && d.boundShaders[ShaderStage::Pixel].Valid()) {
        ApplyConstants(d, ShaderStage::Vertex);
        ApplyConstants(d, ShaderStage::Pixel);
        if (d.boundShaders[ShaderStage::Geometry].Valid())
            ApplyConstants(d, ShaderStage::Geometry);
    }
    ApplyStreams(d);
}

void GraphicsContext::Draw(int triangleCount)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready() || triangleCount <= 0)
        return;
    ApplyState();
    glDrawArrays(GL_TRIANGLES, 0, triangleCount * 3);
}

void GraphicsContext::DrawInstanced(int triangleCount, int instanceCount)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready() || triangleCount <= 0 || instanceCount <= 0)
        return;
    ApplyState();
    glDrawArraysInstanced(GL_TRIANGLES, 0, triangleCount * 3, instanceCount);
}

void GraphicsContext::DrawIndexedLines(int indexCount)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready() || indexCount <= 0)
        return;
    ApplyState();
    // Without an index buffer there is nothing to read the indices from.
    if (!Name(Device().appliedIndices))
        return;
    glDrawElements(GL_LINES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

int GraphicsContext::GetTopology(int primitive, int* verticesPerPrimitive)
{
    static constexpr struct {
        int topology;
        int vertices;
    } table[] = {{Topology::PointList, 1}, {Topology::LineList, 2}, {Topology::LineStrip, 1},
        {Topology::TriangleList, 3}, {Topology::TriangleStrip, 2}};
    if (primitive >= 1 && primitive <= 5) {
        if (verticesPerPrimitive)
            *verticesPerPrimitive = table[primitive - 1].vertices;
        return table[primitive - 1].topology;
    }
    if (primitive == 6)
        LF_ERROR("There's no such thing as Triangle Fan!");
    else
        LF_ERROR("That's not a primitive type!");
    return Topology::Undefined;
}

StateCacheSizes GraphicsContext::GetStateCacheSizes()
{
    const GLDevice& d = Device();
    return {d.blendStates.Count(), d.depthStencilStates.Count(), d.rasterizerStates.Count()};
}

void ForgetConstantBuffer(GLuint buffer)
{
    for (GLuint& applied : Device().appliedConstants) {
        if (applied == buffer)
            applied = 0;
    }
}

}
