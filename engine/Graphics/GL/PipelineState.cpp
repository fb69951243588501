#include "Graphics/GL/PipelineState.h"

namespace Orlavane {

bool operator==(const BlendDesc& a, const BlendDesc& b)
{
    const RenderTargetBlendDesc& x = a.renderTarget0;
    const RenderTargetBlendDesc& y = b.renderTarget0;
    return x.blendEnable == y.blendEnable && x.srcBlend == y.srcBlend && x.destBlend == y.destBlend
        && x.blendOp == y.blendOp;
}

bool operator==(const RasterizerDesc& a, const RasterizerDesc& b)
{
    return a.fillMode == b.fillMode && a.cullMode == b.cullMode && a.depthBias == b.depthBias
        && a.slopeScaledDepthBias == b.slopeScaledDepthBias;
}

bool operator==(const DepthStencilDesc& a, const DepthStencilDesc& b)
{
    return a.depthEnable == b.depthEnable && a.depthWriteMask == b.depthWriteMask && a.depthFunc == b.depthFunc;
}

std::uint32_t HashStateFields(const int* fields, int count)
{
    std::uint32_t folded = 0;
    for (int i = 0; i < count; ++i) {
        std::uint32_t a = static_cast<std::uint32_t>(fields[i]);
        a = (a ^ 61u) ^ (a >> 16);
        a = a * 9u;
        a = a ^ (a >> 4);
        a = a * 0x27D4EB2Du;
        folded ^= a;
    }
    return folded ^ (folded >> 15);
}

std::uint32_t HashKey<BlendDesc>::Hash(const BlendDesc& d)
{
    const RenderTargetBlendDesc& t = d.renderTarget0;
    const int fields[] = {t.blendEnable, t.srcBlend, t.destBlend, t.blendOp};
    return HashStateFields(fields, 4);
}

// Only the fill and cull modes are hashed: descriptions that differ in bias share a bucket.
std::uint32_t HashKey<RasterizerDesc>::Hash(const RasterizerDesc& d)
{
    const int fields[] = {d.fillMode, d.cullMode};
    return HashStateFields(fields, 2);
}

std::uint32_t HashKey<DepthStencilDesc>::Hash(const DepthStencilDesc& d)
{
    const int fields[] = {d.depthEnable, d.depthWriteMask, d.depthFunc};
    return HashStateFields(fields, 3);
}

}
